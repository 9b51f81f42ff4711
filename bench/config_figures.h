#pragma once
// Figures of config.cfg read and rewritten at 1 KB, 1 MB and 100 MB, on the game's layout and on
// the cases that cost the reader most, against a streamed raw read of the same bytes.

namespace tavrik::bench {

void RegisterConfigFigures();

}  // namespace tavrik::bench
