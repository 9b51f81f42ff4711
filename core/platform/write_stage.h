#pragma once

namespace tavrik::platform {

// Points of a replace where a test may stop the writer (and kill it): HalfWritten when the
// temporary file holds half of the bytes, Named when it has its name but is not yet moved.
enum class WriteStage { HalfWritten, Named };

}  // namespace tavrik::platform
