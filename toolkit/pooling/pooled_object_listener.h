#pragma once
// Implemented by components of a pooled object's hierarchy that must know when the object
// goes back to its pool and when it is handed out again.

namespace VORN::OndraToolkit {

class PooledObjectListener {
 public:
  virtual ~PooledObjectListener() = default;
  // The object has gone back to its pool.
  virtual void OnRelease() = 0;
  // The object has been handed out again.
  virtual void OnReset() = 0;
};

}  // namespace VORN::OndraToolkit
