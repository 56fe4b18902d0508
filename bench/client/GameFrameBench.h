#pragma once

class TimingReporter;

// The game frame's benchmarks (GameFrameBench.cpp): their summary once they
// ran, and the end of the scene they share, before the program ends.
void PrintGameFrameSummary(const TimingReporter& reporter);
void EndGameFrameScene();
