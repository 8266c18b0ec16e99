/*
 * Fills the application's front-end hooks with the window opener and the two picture writers, so
 * that commands reach them through app::FrontEnd without calling this code directly.
 */
#include "frontend/install.h"

#include "app/front_end.h"
#include "frontend/match_picture.h"
#include "frontend/window_presenter.h"

namespace korvadine::frontend {

void InstallFrontEnd() {
  app::FrontEnd frontEnd;
  frontEnd.openWindow = [](engine::Runtime& runtime, const app::WindowOptions& options,
                           std::string& error) -> std::unique_ptr<app::FramePresenter> {
    return WindowPresenter::Open(runtime, options, error);
  };
  frontEnd.writeMatchPicture = WriteMatchPicture;
  frontEnd.writeHeatMap = WriteHeatMap;
  app::InstallFrontEnd(std::move(frontEnd));
}

}  // namespace korvadine::frontend
