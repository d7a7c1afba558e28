#pragma once
// An engine object owned through the state block whose type only its module knows (AVI writer
// streams, the video-file graph, clipboard bitmap). Freed by the deleter its module gave it.

#include <memory>

using EngineHandle = std::shared_ptr<void>;
