#pragma once
// Figures of the script files a save and the editor read: autoexec.cfg, kb_act.lst and
// tavrik.cfg of 1 MB and 100 MB, laid out as they cost the most per byte.

namespace tavrik::bench {

void RegisterScriptFigures();

}  // namespace tavrik::bench
