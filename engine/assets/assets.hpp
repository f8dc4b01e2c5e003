// `Assets<T>`: the loaded (or added) assets of one type, a world resource.
//
//   Handle<AtlasLayout> h = world.resource_mut<Assets<AtlasLayout>>().add(layout);
//   const AtlasLayout* l = world.resource<Assets<AtlasLayout>>().get(h);   // null until loaded
#pragma once

#include <unordered_map>
#include <utility>

#include "engine/assets/handle.hpp"

namespace engine::assets {

template <typename T>
class Assets {
 public:
  Handle<T> add(T value) {
    Handle<T> h = make_handle<T>({});
    values_.insert_or_assign(h.id(), std::move(value));
    return h;
  }
  void insert(AssetId id, T value) { values_.insert_or_assign(id, std::move(value)); }
  const T* get(const Handle<T>& h) const { return get(h.id()); }
  const T* get(AssetId id) const {
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
  }
  T* get_mut(const Handle<T>& h) {
    auto it = values_.find(h.id());
    return it == values_.end() ? nullptr : &it->second;
  }
  bool contains(AssetId id) const { return values_.contains(id); }
  std::size_t size() const noexcept { return values_.size(); }

 private:
  std::unordered_map<AssetId, T> values_;
};

}  // namespace engine::assets
