#pragma once
// The component that owns one persistent data object: loaded from its file on first read,
// created as initial data (and written at once) when there is no usable file, written back
// in full by every SaveData. The object is never reloaded while the application runs. A
// damaged file that could not be kept aside is never written over: the run plays on with
// initial data in memory only.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "toolkit/persistence/persitant_data_utils.h"

namespace VORN::OndraToolkit {

template <typename T>
class SavedDataController : public engine::Component {
 public:
  // The held object, loaded on first read.
  T& SavedData() {
    if (savedData) return *savedData;
    if (PersitantDataUtils::LoadData(dataPath, savedData, leaveFile)) return *savedData;
    SetSavedData(GetInitialData());
    SaveData();
    return *savedData;
  }

  void SaveData() {
    try {
      onStoredPlayerDataUpdated.invoke();
    } catch (const std::exception& e) {
      engine::logError(e.what(), this);
    }
    T& data = SavedData();
    saveFailed_ = leaveFile || !PersitantDataUtils::SaveData(dataPath, data);
  }

  // The latest save did not reach the file (a write error, or a damaged file left as it is):
  // the file holds an older state than the held object.
  bool SaveFailed() const { return saveFailed_; }

  void ResetData() {
    SetSavedData(GetInitialData());
    SaveData();
  }

  engine::Event<> onStoredPlayerDataUpdated;
  std::string dataPath;  // relative to the persistent data folder

 protected:
  virtual void FillInitialData(T& initialData) = 0;

 private:
  T GetInitialData() {
    T initialData;
    FillInitialData(initialData);
    return initialData;
  }
  void SetSavedData(T data) { savedData = std::move(data); }

  std::optional<T> savedData;
  bool leaveFile = false;  // the file is damaged and was not kept aside
  bool saveFailed_ = false;
};

}  // namespace VORN::OndraToolkit
