#pragma once

namespace platform {

// Hands the memory the allocator keeps free back to the system, so that what
// a burst took shows again in the process's resident size once it is over.
// Costs a walk over the allocator's free lists: for after a burst, never in
// a loop.
void ReturnFreeMemory();

}  // namespace platform
