/*
 * Turns button presses into store pages: one for the running app, built from the package id the
 * device reports at the moment of the call, and one that searches for the publisher, which is what
 * the button component opens.
 */
#include "game/ui/more_game_btn.h"

#include "engine/runtime.h"
#include "engine/ui/selectable.h"
#include "game/core/store_links.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

void OpenGoogleStore::OpenSelfGame() {
  StoreLinks::Open(StoreLinks::Details(engine::Runtime::Current().device().facts().packageId));
}

void OpenGoogleStore::OpenGameCompany() { StoreLinks::Open(StoreLinks::PublisherSearch()); }

void MoreGameBtn::Start() {
  EventTriggerListener::OnClickAddListener(
      GetComponent<engine::ui::Button>(), *this, [this] { OnClickMoreGameBtn(); }, true);
}

void MoreGameBtn::OnClickMoreGameBtn() { OpenGoogleStore::OpenGameCompany(); }

}  // namespace korvadine
