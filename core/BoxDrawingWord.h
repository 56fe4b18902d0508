#pragma once

#include <atomic>
#include <cstdint>

// The box framework's drawing word: 1 from the moment its drawing pass draws
// the active box until its next pass starts, else 0. The box manager writes
// it and answers IsDrawingActive from it; the world leaves its hit grids
// alone while it is set, so nothing in the world is picked through the box.
extern std::atomic<int32_t> BoxDrawingWord;
