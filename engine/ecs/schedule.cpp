/*
 * Collects systems with their ordering rules and runs them in one flat order. Adding systems or
 * configuring sets only records nodes, edges and conditions and marks the order stale; the next
 * run or name listing then rebuilds it. The build turns each set into a begin and an end node
 * around its members, so set ordering and direct chains go through one topological sort. Indices
 * into the system list link edges, order and run loop, so entries must keep their positions.
 */
#include "engine/ecs/schedule.hpp"

#include <queue>
#include <unordered_set>

namespace engine::ecs {

void Schedule::add_systems(SystemConfigs configs) {
  if (running_) fail("Cannot add systems to schedule " + label_.name + " while it runs");
  std::size_t base = nodes_.size();
  std::size_t count = configs.entries.size();
  for (auto& e : configs.entries) nodes_.push_back(std::move(e));
  // Chain ranges count from the start of this batch, so base shifts them. With base 5, range [0,
  // 3) gives edges 5 to 6 and 6 to 7; an empty or single-entry range gives none.
  auto chain_range = [&](std::size_t b, std::size_t e) {
    for (std::size_t i = b + 1; i < e; ++i) node_edges_.emplace_back(base + i - 1, base + i);
  };
  for (auto [b, e] : configs.inner_chains) chain_range(b, e);
  if (configs.chained) chain_range(0, count);
  dirty_ = true;
}

void Schedule::configure_sets(SetConfigs sets) {
  if (sets.chained) {
    for (std::size_t i = 1; i < sets.sets.size(); ++i) set_edges_.emplace_back(sets.sets[i - 1], sets.sets[i]);
  }
  for (auto& s : sets.sets) {
    // Conditions add up over repeated calls instead of replacing earlier ones.
    auto& conds = set_conditions_[s];
    conds.insert(conds.end(), sets.conditions.begin(), sets.conditions.end());
  }
  dirty_ = true;
}

void Schedule::build() {
  // Graph nodes: systems first, then a begin and an end node per set.
  std::unordered_map<Label, std::size_t> set_index;
  std::vector<Label> set_labels;
  auto set_of = [&](const Label& l) {
    auto [it, inserted] = set_index.try_emplace(l, set_labels.size());
    if (inserted) set_labels.push_back(l);
    return it->second;
  };
  // Labels need their index before any edge is made, because the node count and the begin and end
  // positions depend on it.
  for (auto& n : nodes_) {
    for (auto& s : n.sets) set_of(s);
    for (auto& s : n.after) set_of(s);
    for (auto& s : n.before) set_of(s);
  }
  for (auto& [a, b] : set_edges_) {
    set_of(a);
    set_of(b);
  }
  const std::size_t n = nodes_.size();
  // With 3 systems, the set with index 1 begins at node 5 and ends at node 6.
  auto begin_of = [&](const Label& l) { return n + 2 * set_index.at(l); };
  auto end_of = [&](const Label& l) { return n + 2 * set_index.at(l) + 1; };
  const std::size_t total = n + 2 * set_labels.size();

  std::vector<std::vector<std::size_t>> out(total);
  std::vector<std::size_t> indegree(total, 0);
  // A repeated edge is harmless: it is counted twice here and released twice in the sort.
  auto edge = [&](std::size_t a, std::size_t b) {
    out[a].push_back(b);
    ++indegree[b];
  };
  // This edge lets a set without members still pass the order on.
  for (auto& l : set_labels) edge(begin_of(l), end_of(l));
  for (std::size_t i = 0; i < n; ++i) {
    for (auto& s : nodes_[i].sets) {
      edge(begin_of(s), i);
      edge(i, end_of(s));
    }
    for (auto& s : nodes_[i].after) edge(end_of(s), i);
    for (auto& s : nodes_[i].before) edge(i, begin_of(s));
  }
  for (auto [a, b] : node_edges_) edge(a, b);
  for (auto& [a, b] : set_edges_) edge(end_of(a), begin_of(b));

  // Kahn's algorithm; among ready nodes the earliest added goes first.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t i = 0; i < total; ++i) {
    if (indegree[i] == 0) ready.push(i);
  }
  order_.clear();
  std::size_t visited = 0;
  while (!ready.empty()) {
    std::size_t v = ready.top();
    ready.pop();
    ++visited;
    // Set nodes only carry ordering, so they count as visited but are not run.
    if (v < n) order_.push_back(v);
    for (std::size_t w : out[v]) {
      if (--indegree[w] == 0) ready.push(w);
    }
  }
  // Nodes on a cycle never reach indegree 0. Systems that merely wait behind the cycle also keep a
  // positive count and get listed.
  if (visited != total) {
    std::string names;
    for (std::size_t i = 0; i < n; ++i) {
      if (indegree[i] > 0) names += (names.empty() ? "" : ", ") + nodes_[i].system->name();
    }
    fail("Schedule " + label_.name + " has an ordering cycle among: " + names);
  }
  dirty_ = false;
}

std::vector<std::string> Schedule::ordered_names() {
  if (dirty_) build();
  std::vector<std::string> out;
  for (auto i : order_) out.push_back(nodes_[i].system->name());
  return out;
}

void Schedule::run(World& world) {
  if (dirty_) build();
  running_ = true;
  // The destructor clears the flag even when a system throws.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  for (std::size_t i : order_) {
    auto& node = nodes_[i];
    bool go = true;
    // Conditions are tested right before their system, so they see what earlier systems did. The
    // first false one stops the test.
    for (auto& c : node.conditions) {
      if (!c(world)) {
        go = false;
        break;
      }
    }
    if (!go) continue;
    for (auto& s : node.sets) {
      // Set conditions are tested anew for each member, so a change midway can skip the remaining
      // members.
      auto it = set_conditions_.find(s);
      if (it == set_conditions_.end()) continue;
      for (auto& c : it->second) {
        if (!c(world)) {
          go = false;
          break;
        }
      }
      if (!go) break;
    }
    if (go) node.system->run(world);
  }
}

}  // namespace engine::ecs

namespace engine::ecs {

Schedule& Schedules::get(const Label& label) {
  auto& slot = schedules_[label];
  if (!slot) slot = std::make_unique<Schedule>(label);
  return *slot;
}

void Schedules::run(World& world, const Label& label) {
  auto* self = world.try_resource_mut<Schedules>();
  if (self == nullptr) return;
  // Looking up with find avoids creating an empty schedule for an unknown label.
  auto it = self->schedules_.find(label);
  if (it == self->schedules_.end()) return;
  // The schedule object stays put even if the map grows while it runs.
  it->second->run(world);
}

}  // namespace engine::ecs
