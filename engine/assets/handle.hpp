// Typed asset handles and load states.
//
// A `Handle<T>` names one asset of type T: the asset server gives one handle
// per path (asking again gives an equal handle), `Assets<T>::add` one per added
// value. Handles are shared, reference-counted and cheap to copy; two handles
// are equal when they name the same asset. A default-constructed handle is
// null and names nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ecs/type_info.hpp"

namespace engine::assets {

using AssetId = std::uint64_t;

// A fresh id, unique in this process.
AssetId next_asset_id();

struct HandleInfo {
  AssetId id = 0;
  ecs::TypeId type = nullptr;
  std::string type_name;
  std::string path;  // empty for added assets
};

enum class LoadState { NotLoaded, Loading, Loaded, Failed };

class UntypedHandle {
 public:
  UntypedHandle() = default;
  explicit UntypedHandle(std::shared_ptr<const HandleInfo> info) : info_(std::move(info)) {}

  bool is_null() const noexcept { return !info_; }
  AssetId id() const noexcept { return info_ ? info_->id : 0; }
  ecs::TypeId type() const noexcept { return info_ ? info_->type : nullptr; }
  const std::string& type_name() const;
  const std::string& path() const;
  // "Handle<Image>(sprites/a.png)": used in messages.
  std::string debug() const;
  const std::shared_ptr<const HandleInfo>& info() const noexcept { return info_; }

  friend bool operator==(const UntypedHandle& a, const UntypedHandle& b) noexcept { return a.id() == b.id(); }

 private:
  std::shared_ptr<const HandleInfo> info_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  // Wraps an untyped handle; a handle of another type gives a null handle
  // (check with `typed_from`).
  static Handle typed_from(const UntypedHandle& u) {
    Handle h;
    if (u.type() == ecs::type_id<T>()) h.untyped_ = u;
    return h;
  }

  bool is_null() const noexcept { return untyped_.is_null(); }
  explicit operator bool() const noexcept { return !is_null(); }
  AssetId id() const noexcept { return untyped_.id(); }
  const std::string& path() const { return untyped_.path(); }
  const UntypedHandle& untyped() const noexcept { return untyped_; }

  friend bool operator==(const Handle& a, const Handle& b) noexcept { return a.id() == b.id(); }

 private:
  UntypedHandle untyped_;
};

template <typename T>
Handle<T> make_handle(std::string path) {
  auto info = std::make_shared<HandleInfo>(
      HandleInfo{next_asset_id(), ecs::type_id<T>(), std::string(ecs::type_name<T>()), std::move(path)});
  return Handle<T>::typed_from(UntypedHandle(std::move(info)));
}

}  // namespace engine::assets

template <typename T>
struct std::hash<engine::assets::Handle<T>> {
  std::size_t operator()(const engine::assets::Handle<T>& h) const noexcept { return std::hash<std::uint64_t>{}(h.id()); }
};
