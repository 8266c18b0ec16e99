/*
 * Installs the front end where it is built in, then hands over to RunCli.
 */
#include <iostream>

#include "app/cli.h"
#ifdef KORVADINE_FRONTEND
#include "frontend/install.h"
#endif

int main(int argc, char** argv) {
#ifdef KORVADINE_FRONTEND
  korvadine::frontend::InstallFrontEnd();
#endif
  return korvadine::app::RunCli(argc, argv, std::cout, std::cerr);
}
