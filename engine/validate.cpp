/*
 * Forwards template and scene checks to detail::LoaderAccess, which keeps the loader's header out
 * of the public one.
 */
#include "engine/validate.h"

#include "engine/loader_access.h"

namespace engine {

void ValidateTemplate(Runtime& runtime, const Template& tmpl) { detail::LoaderAccess::ValidateTemplate(runtime, tmpl); }

void ValidateScene(Runtime& runtime, const SceneAsset& asset) { detail::LoaderAccess::ValidateScene(runtime, asset); }

}  // namespace engine
