#pragma once

#include <string_view>
#include <vector>

#include "engine/device/device.h"

namespace korvadine::app {

// The device facts a run can pin: "key=value" pairs separated by commas, e.g.
// "lang=Japanese,os=Android OS 9 / API-28,screen=2340x1080". Keys: id, lang, os, version, package,
// product, screen (WIDTHxHEIGHT), adid, now (the wall clock at start, YYYY-MM-DDTHH:MM:SS, which
// then runs on with the frames) and tz (the zone's offset, +HH:MM). A later pair wins over an
// earlier one.
inline constexpr std::string_view kDeviceKeys = "id, lang, os, version, package, product, screen, adid, now, tz";

// The items of a comma-separated option value ("a=1,b=2"), empty ones dropped.
std::vector<std::string_view> SplitOptionList(std::string_view list);

// Applies `pairs` over `facts`. std::invalid_argument (naming the pair and, for a key, the accepted
// keys) for an unknown key, a pair without "=", an empty value, a screen that is not two positive
// whole numbers, a time that is not a real date and time of day, or an offset beyond 14 hours;
// `facts` is left unchanged then.
void ApplyDeviceOption(std::string_view pairs, engine::DeviceFacts& facts);

}  // namespace korvadine::app
