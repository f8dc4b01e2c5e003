// Plugin groups: an ordered, editable list of plugins added as one.
//
//   PluginGroupBuilder build() {
//     return PluginGroupBuilder::start<MyGroup>().add(A{}).add(B{.flag = false});
//   }
//   auto group = MyGroup{}.build().add(B{.flag = true});   // B moves to the end
//   app.add_plugins(std::move(group));
//
// `add` appends a plugin; when its type is present already the new value
// replaces the old one, the old place is removed so the plugin moves to the
// end, and — if the old entry was enabled — the warning
// "You are replacing plugin '<type name>' that was not disabled." is logged.
// `set` replaces a present plugin's value in its place (an error if absent).
// `disable` keeps the entry but skips it when the group is added.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ecs/error.hpp"
#include "engine/ecs/type_info.hpp"

namespace engine::app {

class App;

class PluginGroupBuilder {
 public:
  template <typename G>
  static PluginGroupBuilder start() {
    PluginGroupBuilder b;
    b.group_name_ = std::string(ecs::type_name<G>());
    return b;
  }

  template <typename P>
  PluginGroupBuilder& add(P plugin) &;
  template <typename P>
  PluginGroupBuilder&& add(P plugin) && {
    add(std::move(plugin));
    return std::move(*this);
  }
  template <typename P>
  PluginGroupBuilder& set(P plugin) &;
  template <typename P>
  PluginGroupBuilder&& set(P plugin) && {
    set(std::move(plugin));
    return std::move(*this);
  }
  template <typename P>
  PluginGroupBuilder& disable() & {
    entry_of<P>().enabled = false;
    return *this;
  }

  // Plugin type names in order (enabled or not).
  std::vector<std::string> names() const;
  const std::string& group_name() const noexcept { return group_name_; }
  // Builds every enabled plugin into `app`, in order.
  void finish(App& app);

 private:
  struct Entry {
    std::string name;
    std::function<void(App&)> add;
    bool enabled = true;
  };
  template <typename P>
  Entry& entry_of() {
    auto it = entries_.find(ecs::type_id<P>());
    if (it == entries_.end()) {
      ecs::fail("Plugin " + std::string(ecs::type_name<P>()) + " is not in group " + group_name_);
    }
    return it->second;
  }
  template <typename P>
  static std::function<void(App&)> adder(P plugin);
  void warn_replacing(const std::string& name);

  std::string group_name_;
  std::vector<ecs::TypeId> order_;
  std::unordered_map<ecs::TypeId, Entry> entries_;
};

}  // namespace engine::app

#include "engine/app/app.hpp"

namespace engine::app {

template <typename P>
std::function<void(App&)> PluginGroupBuilder::adder(P plugin) {
  return [plugin = std::move(plugin)](App& app) mutable { app.add_plugins(std::move(plugin)); };
}

template <typename P>
PluginGroupBuilder& PluginGroupBuilder::add(P plugin) & {
  auto id = ecs::type_id<P>();
  std::string name(ecs::type_name<P>());
  auto it = entries_.find(id);
  if (it != entries_.end()) {
    if (it->second.enabled) warn_replacing(name);
    std::erase(order_, id);
  }
  order_.push_back(id);
  entries_[id] = Entry{name, adder(std::move(plugin)), true};
  return *this;
}

template <typename P>
PluginGroupBuilder& PluginGroupBuilder::set(P plugin) & {
  Entry& e = entry_of<P>();
  e.add = adder(std::move(plugin));
  return *this;
}

}  // namespace engine::app
