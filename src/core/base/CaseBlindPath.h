#pragma once

#include <QString>

namespace hv {

// The file a path names, found without regard to letter case: each part of
// the path that does not exist as written is matched against the names in its
// folder (the first in name order when several differ only in case). Returns
// the path as it lies on disk, or the path unchanged when nothing matches.
QString findIgnoringCase(const QString& path);

}  // namespace hv
