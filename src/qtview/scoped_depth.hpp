// Marks a stretch of code that the view is inside: the count is one higher while the
// object lives, so a handler can tell its own changes (the view applying the model, a
// move the user makes) from everything else. GUI thread, as the counts it changes.
#pragma once

namespace kw::qtview {

class ScopedDepth {
 public:
  explicit ScopedDepth(int& depth) : depth_(depth) { ++depth_; }
  ~ScopedDepth() { --depth_; }
  ScopedDepth(const ScopedDepth&) = delete;
  ScopedDepth& operator=(const ScopedDepth&) = delete;

 private:
  int& depth_;
};

}  // namespace kw::qtview
