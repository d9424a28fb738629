#pragma once

#include <QString>

namespace hv {

class ProgramSettings;

// The contact manager's integration is on for this run ("Cereal" "1"; the
// start-up switches it off when the contact manager is not installed).
bool contactFeatureOn(const ProgramSettings& settings);

// What every contact entry point shows while the integration is off.
QString rolvexNoticeTitle();
QString rolvexNoticeText();

}  // namespace hv
