/*
 * Passes the arguments and standard streams to RunCli and returns its code.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) { return korvadine::app::RunCli(argc, argv, std::cout, std::cerr); }
