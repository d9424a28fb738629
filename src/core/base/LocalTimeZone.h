#pragma once

namespace hv {

// Reads the system's time zone once for the whole run. Without TZ set, the C
// library looks at /etc/localtime again for every local date and time it
// converts, which made reading a long list of stored dates many times slower.
// Call first thing in main(); a TZ already set is kept.
void keepLocalTimeZone();

}  // namespace hv
