/*
 * Gives every caller one shared Timing that holds the default values.
 */
#include "wire/timing.h"

namespace wire {

Timing &timing()
{
    // Built on the first call; every later call returns this same object.
    static Timing t;
    return t;
}

} // namespace wire
