// Apart from the probe's functions, so that they cannot see into it.

#include "probe.hpp"

namespace hardening_probe {

void look_at(int* number) { *number += 1; }

}  // namespace hardening_probe
