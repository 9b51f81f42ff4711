#pragma once
// Figures of the script files a save and the editor read: autoexec.cfg, kb_act.lst and
// tavrik.cfg of 1 MB and 100 MB, laid out as they cost the most per byte.

#include <functional>

namespace tavrik::bench {

void RegisterScriptFigures();

// The most memory, in bytes, that work adds to the process at any moment, measured in a child
// of its own.
double PeakGrowth(const std::function<void()>& work);

}  // namespace tavrik::bench
