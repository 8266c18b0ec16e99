#pragma once

namespace korvadine::frontend {

// Offers the window and the pictures to the commands (app::InstalledFrontEnd).
void InstallFrontEnd();

}  // namespace korvadine::frontend
