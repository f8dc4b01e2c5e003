// Sensors: colliders that report overlaps and never push. They are kept out of
// the solver's contact graph; their overlaps are found after the solver step,
// at the new poses. A pair is tested when at least one body is dynamic, the
// two are not jointed and the groups interact. A fast sensor is swept from its
// pose at the start of the step, so it cannot pass through a thin collider
// unseen: a pair that touched and parted within the step gets a Started and a
// Stopped together. Candidates come from a uniform grid rebuilt every step
// over the moving colliders (huge fixed walls would spoil a tree's pruning).
#include "engine/physics/world_state.hpp"

#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine::physics::detail {
namespace {

void erase_partner(std::vector<BodyRecord::SensorPartner>& partners, BodyId id) {
  auto it = std::find_if(partners.begin(), partners.end(), [id](const BodyRecord::SensorPartner& p) { return p.id == id; });
  if (it != partners.end()) {
    *it = partners.back();
    partners.pop_back();
  }
}

b2Sweep sweep_of(const BodyRecord& r) {
  b2Sweep sw;
  sw.localCenter.SetZero();
  sw.c0 = r.prev_position;
  sw.c = r.body->GetPosition();
  sw.a0 = r.prev_angle;
  sw.a = r.body->GetAngle();
  sw.alpha0 = 0.0f;
  return sw;
}

// True when shape a of body ra, moving over this step, touched shape b of rb.
bool swept_touch(const b2Shape* a, const BodyRecord& ra, const b2Shape* b, const BodyRecord& rb) {
  b2TOIInput in;
  in.proxyA.Set(a, 0);
  in.proxyB.Set(b, 0);
  in.sweepA = sweep_of(ra);
  in.sweepB = sweep_of(rb);
  in.tMax = 1.0f;
  b2TOIOutput out;
  b2TimeOfImpact(&out, &in);
  return out.state == b2TOIOutput::e_touching || out.state == b2TOIOutput::e_overlapped;
}

// b2TestOverlap's answer for two polygons, found without its distance search
// when it is plain: polygons whose inner discs overlap do overlap; the
// largest gap between them along their edge normals is a lower bound of their
// distance, and when every such gap is negative they overlap; polygons apart
// by less than their rims (b2_polygonRadius each) are measured vertex to edge.
// Near the boundary (within kSureMargin) the solver's own test decides, so
// the answers are the same.
constexpr float kSureMargin = 1e-3f;  // solver units; far above float error at the game's sizes

float largest_gap(const b2PolygonShape& a, const b2Vec2* va, const b2Rot& qa, const b2Vec2* vb, int nb) {
  float largest = -b2_maxFloat;
  for (int i = 0; i < a.m_count; ++i) {
    const b2Vec2 n = b2Mul(qa, a.m_normals[i]);
    float gap = b2_maxFloat;
    for (int j = 0; j < nb; ++j) gap = std::min(gap, b2Dot(n, vb[j] - va[i]));
    largest = std::max(largest, gap);
  }
  return largest;
}

// The smallest squared distance from the vertices of one polygon to the edges
// of the other, both ways: the squared distance of two polygons known to be
// apart.
float squared_distance_apart(const b2Vec2* va, int na, const b2Vec2* vb, int nb) {
  float best = b2_maxFloat;
  const auto from_edges = [&best](const b2Vec2* v, int n, const b2Vec2* points, int np) {
    for (int i = 0; i < n; ++i) {
      const b2Vec2 p0 = v[i];
      const b2Vec2 edge = v[i + 1 < n ? i + 1 : 0] - p0;
      const float length2 = b2Dot(edge, edge);
      for (int j = 0; j < np; ++j) {
        const b2Vec2 d = points[j] - p0;
        const float t = length2 > 0.0f ? std::clamp(b2Dot(d, edge) / length2, 0.0f, 1.0f) : 0.0f;
        const b2Vec2 off = d - t * edge;
        best = std::min(best, b2Dot(off, off));
      }
    }
  };
  from_edges(va, na, vb, nb);
  from_edges(vb, nb, va, na);
  return best;
}

// The radius of the largest disc about the centroid inside the polygon.
float inner_radius(const b2PolygonShape& p) {
  float r = b2_maxFloat;
  for (int i = 0; i < p.m_count; ++i) r = std::min(r, b2Dot(p.m_normals[i], p.m_vertices[i] - p.m_centroid));
  return r;
}

bool shapes_overlap(const b2Shape* a, const b2Shape* b, const b2Transform& xa, const b2Transform& xb) {
  if (a->GetType() == b2Shape::e_polygon && b->GetType() == b2Shape::e_polygon) {
    const auto& pa = static_cast<const b2PolygonShape&>(*a);
    const auto& pb = static_cast<const b2PolygonShape&>(*b);
    // Discs inside both that overlap: so do the polygons.
    const float inner = inner_radius(pa) + inner_radius(pb) - kSureMargin;
    if (inner > 0.0f && b2DistanceSquared(b2Mul(xa, pa.m_centroid), b2Mul(xb, pb.m_centroid)) < inner * inner) return true;
    b2Vec2 va[b2_maxPolygonVertices];
    b2Vec2 vb[b2_maxPolygonVertices];
    for (int i = 0; i < pa.m_count; ++i) va[i] = b2Mul(xa, pa.m_vertices[i]);
    for (int i = 0; i < pb.m_count; ++i) vb[i] = b2Mul(xb, pb.m_vertices[i]);
    const float apart = pa.m_radius + pb.m_radius + kSureMargin;
    const float gap_a = largest_gap(pa, va, xa.q, vb, pb.m_count);
    if (gap_a > apart) return false;
    const float gap = std::max(gap_a, largest_gap(pb, vb, xb.q, va, pa.m_count));
    if (gap > apart) return false;
    if (gap < -kSureMargin) return true;
    if (gap > 0.0f) {
      // Apart by less than their rounded rims: their true distance decides.
      const float reach = pa.m_radius + pb.m_radius;
      const float d2 = squared_distance_apart(va, pa.m_count, vb, pb.m_count);
      if (d2 > apart * apart) return false;
      if (d2 < (reach - kSureMargin) * (reach - kSureMargin)) return true;
    }
  }
  return b2TestOverlap(a, 0, b, 0, xa, xb);
}

b2AABB sensor_aabb(const BodyRecord& r, const b2Transform& xf) {
  b2AABB box = zero_box();
  if (r.sensor_shapes.size() == 1) {
    r.first_sensor_shape->ComputeAABB(&box, xf, 0);
    return box;
  }
  bool first = true;
  for (const auto& shape : r.sensor_shapes) {
    b2AABB a;
    shape->ComputeAABB(&a, xf, 0);
    if (first) box = a, first = false;
    else box.Combine(a);
  }
  return box;
}

bool jointed(const BodyRecord& a, const BodyRecord& b) {
  for (const b2JointEdge* je = a.body->GetJointList(); je; je = je->next)
    if (je->other == b.body) return true;
  return false;
}

SensorGrid::Item grid_item(BodyRecord& r, const b2Shape* shape, const b2AABB& box) {
  SensorGrid::Item it;
  it.box = box;
  it.groups = r.collider->groups;
  it.id = r.id;
  it.shape = shape;
  it.moving = r.type != BodyType::Fixed;
  it.dynamic = r.is_dynamic();
  it.body = &r;
  it.solver_body = r.body;
  it.first_shape = shape ? shape : r.first_sensor_shape;
  return it;
}

// The grid's cell: the median moving collider's larger side, within these
// bounds (px). A query then looks at a few cells holding a few items each;
// far larger cells fill up with crowds (a volley leaves its gun as a
// cluster) that every query wades through.
constexpr float kGridMinCell = 4.0f;
constexpr float kGridMaxCell = 64.0f;

}  // namespace

// A sensor's shapes stay here, give the body their mass, and enter the sensor
// broad phase.
void WorldState::add_sensor(BodyRecord& r, std::vector<std::unique_ptr<b2Shape>> shapes) {
  if (shapes.empty()) return;
  r.sensor_shapes = std::move(shapes);
  r.first_sensor_shape = r.sensor_shapes.front().get();
  apply_sensor_mass(r);
  r.sensor_index = sensors.size();
  sensors.push_back(&r);
}

void WorldState::remove_sensor(BodyRecord& r) {
  r.sensor_shapes.clear();
  r.first_sensor_shape = nullptr;
  BodyRecord* last = sensors.back();
  sensors[r.sensor_index] = last;
  last->sensor_index = r.sensor_index;
  sensors.pop_back();
  r.body->ResetMassData();
}

// A sensor has no solver fixtures: its mass comes from its shapes here.
void WorldState::apply_sensor_mass(BodyRecord& r) {
  if (!r.has_sensor()) return;
  const float density = units::to_solver_density(r.collider->density);
  b2MassData total{0.0f, b2Vec2(0.0f, 0.0f), 0.0f};
  for (const auto& shape : r.sensor_shapes) {
    b2MassData md;
    shape->ComputeMass(&md, density);
    total.mass += md.mass;
    total.center += md.mass * md.center;
    total.I += md.I;  // each about the body origin
  }
  if (total.mass <= 0.0f) return;
  total.center *= 1.0f / total.mass;
  r.body->SetMassData(&total);
}

// Stopped events for every sensor pair of r.
void WorldState::end_sensor_pairs(BodyRecord& r, bool removed) {
  for (const BodyRecord::SensorPartner& partner : r.sensor_partners) {
    const BodyId other_id = partner.id;
    sensor_pairs.erase(make_key(r.id, other_id));
    free_pairs.push_back(partner.pair);
    if (BodyRecord* other = find(other_id)) {
      erase_partner(other->sensor_partners, r.id);
      emit(CollisionEvent::Kind::Stopped, r, *other, true, removed);
    }
  }
  r.sensor_partners.clear();
}

// Tests one shape of `other` against the sensor s; true once the pair is settled.
bool WorldState::test_sensor(BodyRecord& s, BodyRecord& other, const b2Shape* other_shape, bool fast) {
  const b2Transform xs = s.body->GetTransform();
  const b2Transform xo = other.body->GetTransform();
  const PairKey key = make_key(s.id, other.id);
  for (const auto& mine : s.sensor_shapes) {
    if (shapes_overlap(mine.get(), other_shape, xs, xo)) {
      sensor_seen(key, s, other);
      return true;
    }
  }
  if (!fast) return false;
  for (const auto& mine : s.sensor_shapes) {
    if (swept_touch(mine.get(), s, other_shape, other)) {
      sensor_transient.push_back(key);
      return true;
    }
  }
  return false;
}

void WorldState::sensor_seen(const PairKey& key, BodyRecord& a, BodyRecord& b) {
  for (const BodyRecord::SensorPartner& p : a.sensor_partners) {
    if (p.id == b.id) {
      pair_seen[p.pair] = sensor_step;
      return;
    }
  }
  std::uint32_t pair = 0;
  if (free_pairs.empty()) {
    pair = static_cast<std::uint32_t>(pair_seen.size());
    pair_seen.push_back(sensor_step);
  } else {
    pair = free_pairs.back();
    free_pairs.pop_back();
    pair_seen[pair] = sensor_step;
  }
  sensor_pairs.emplace(key, pair);
  a.sensor_partners.push_back({b.id, pair});
  b.sensor_partners.push_back({a.id, pair});
  emit(CollisionEvent::Kind::Started, a, b, true, false);
}

// The grid cells a box covers, clipped to the grid; false when outside.
bool SensorGrid::cell_range(const b2AABB& b, int& x0, int& y0, int& x1, int& y1) const {
  auto index = [&](float v, float from, int n) {
    const float f = std::clamp((v - from) / cell, -1.0f, static_cast<float>(n));
    return static_cast<int>(std::floor(f));
  };
  x0 = std::max(0, index(b.lowerBound.x, origin.x, nx));
  y0 = std::max(0, index(b.lowerBound.y, origin.y, ny));
  x1 = std::min(nx - 1, index(b.upperBound.x, origin.x, nx));
  y1 = std::min(ny - 1, index(b.upperBound.y, origin.y, ny));
  return x0 <= x1 && y0 <= y1;
}

std::uint32_t SensorGrid::layer_of(const CollisionGroups& g) {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == g) return static_cast<std::uint32_t>(i);
  if (layers.size() + 1 < kLayers) {
    layers.push_back(g);
    return static_cast<std::uint32_t>(layers.size() - 1);
  }
  return static_cast<std::uint32_t>(kLayers - 1);
}

// Returns false when nothing moves (no pair can exist then).
bool WorldState::build_grid() {
  grid.items.clear();
  grid.layers.clear();
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    if (i + kPrefetchAhead < sensors.size()) prefetch(sensors[i + kPrefetchAhead]);
    grid.items.push_back(grid_item(*sensors[i], nullptr, sensors[i]->sensor_query));
  }
  // Solid colliders in body order, as a walk over every body would meet them.
  grid.solids.assign(solids.begin(), solids.end());
  std::sort(grid.solids.begin(), grid.solids.end(),
            [](const BodyRecord* a, const BodyRecord* b) { return a->order_index < b->order_index; });
  for (BodyRecord* rp : grid.solids) {
    for (b2Fixture* f = rp->body->GetFixtureList(); f; f = f->GetNext())
      grid.items.push_back(grid_item(*rp, f->GetShape(), f->GetAABB(0)));
  }
  bool any = false;
  b2AABB bounds = zero_box();
  grid.sizes.clear();
  for (SensorGrid::Item& it : grid.items) {
    it.layer = grid.layer_of(it.groups);
    if (!it.moving) continue;
    if (!any) bounds = it.box, any = true;
    else bounds.Combine(it.box);
    const b2Vec2 size = it.box.upperBound - it.box.lowerBound;
    grid.sizes.push_back(std::max(size.x, size.y));
  }
  if (!any) return false;
  grid.nlayers = std::min(grid.layers.size() + 1, SensorGrid::kLayers);
  const auto middle = grid.sizes.begin() + static_cast<std::ptrdiff_t>(grid.sizes.size() / 2);
  std::nth_element(grid.sizes.begin(), middle, grid.sizes.end());
  const b2Vec2 extent = bounds.upperBound - bounds.lowerBound;
  grid.origin = bounds.lowerBound;
  grid.cell = std::clamp(*middle, units::to_solver_length(kGridMinCell), units::to_solver_length(kGridMaxCell));
  const double max_cells = 4.0 * static_cast<double>(grid.items.size()) + 4096.0;
  double cells = (std::floor(extent.x / grid.cell) + 1.0) * (std::floor(extent.y / grid.cell) + 1.0);
  if (cells > max_cells) grid.cell *= static_cast<float>(std::sqrt(cells / max_cells) * 1.01);
  grid.nx = static_cast<int>(extent.x / grid.cell) + 1;
  grid.ny = static_cast<int>(extent.y / grid.cell) + 1;
  const std::size_t ncells = static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
  const std::size_t nslots = ncells * grid.nlayers;
  grid.start.assign(nslots + 1, 0);
  for (SensorGrid::Item& it : grid.items) {
    int x0, y0, x1, y1;
    if (!grid.cell_range(it.box, x0, y0, x1, y1)) {
      it.x0 = 0, it.y0 = 0, it.x1 = -1, it.y1 = -1;
      continue;
    }
    it.x0 = x0, it.y0 = y0, it.x1 = x1, it.y1 = y1;
    const std::size_t base = it.layer * ncells + 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++grid.start[base + static_cast<std::size_t>(y) * grid.nx + x];
  }
  for (std::size_t c = 0; c < nslots; ++c) grid.start[c + 1] += grid.start[c];
  grid.entries.resize(grid.start[nslots]);
  grid.cursor.assign(grid.start.begin(), grid.start.end() - 1);
  for (std::uint32_t i = 0; i < grid.items.size(); ++i) {
    const SensorGrid::Item& it = grid.items[i];
    const std::size_t base = it.layer * ncells;
    for (int y = it.y0; y <= it.y1; ++y)
      for (int x = it.x0; x <= it.x1; ++x)
        grid.entries[grid.cursor[base + static_cast<std::size_t>(y) * grid.nx + x]++] = {i, it.x0, it.y0};
  }
  return true;
}

void WorldState::scan_sensor(std::uint32_t si) {
  const SensorGrid::Item& me = grid.items[si];
  const auto first = static_cast<std::uint32_t>(grid.found.size());
  grid.found_begin[si] = grid.found_end[si] = first;
  const int x0 = me.x0, y0 = me.y0, x1 = me.x1, y1 = me.y1;
  if (x0 > x1 || y0 > y1) return;
  const std::size_t ncells = static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
  const std::uint32_t width = static_cast<std::uint32_t>(x1 - x0 + 1);
  for (std::size_t p = 0; p < grid.nlayers; ++p) {
    if (!grid.layer_may_interact(p, me.groups)) continue;
    const std::uint32_t* start = grid.start.data() + p * ncells;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const std::size_t c = static_cast<std::size_t>(y) * grid.nx + x;
        for (std::uint32_t e = start[c]; e < start[c + 1]; ++e) {
          const SensorGrid::Entry& entry = grid.entries[e];
          if (x != std::max(entry.x0, x0) || y != std::max(entry.y0, y0)) continue;  // met in an earlier cell
          const std::uint32_t j = entry.item;
          const SensorGrid::Item& it = grid.items[j];
          // A pair needs a moving and a dynamic body, interacting groups and no joint.
          if (j == si || (!it.moving && !me.moving) || (!it.dynamic && !me.dynamic) ||
              !groups_interact(me.groups, it.groups) || !b2TestOverlap(it.box, me.box))
            continue;
          if (!it.shape && it.id <= me.id) continue;  // two sensors: each pair once
          grid.found.push_back({static_cast<std::uint32_t>(y - y0) * width + static_cast<std::uint32_t>(x - x0), j});
        }
      }
    }
  }
  const auto begin = grid.found.begin() + first;
  if (grid.found.end() - begin > 1) {
    std::sort(begin, grid.found.end(), [](const SensorGrid::Found& a, const SensorGrid::Found& b) {
      return a.cell != b.cell ? a.cell < b.cell : a.item < b.item;
    });
  }
  grid.found_end[si] = static_cast<std::uint32_t>(grid.found.size());
}

void WorldState::test_found(std::uint32_t si) {
  BodyRecord& s = *grid.items[si].body;
  for (std::uint32_t f = grid.found_begin[si]; f < grid.found_end[si]; ++f) {
    const SensorGrid::Item& it = grid.items[grid.found[f].item];
    BodyRecord& other = *it.body;
    if (jointed(s, other)) continue;
    if (it.shape) {
      test_sensor(s, other, it.shape, s.sensor_fast);
    } else {
      if (other.sensor_shapes.size() == 1) {
        test_sensor(s, other, other.first_sensor_shape, s.sensor_fast || other.sensor_fast);
      } else {
        for (const auto& shape : other.sensor_shapes)
          if (test_sensor(s, other, shape.get(), s.sensor_fast || other.sensor_fast)) break;
      }
    }
  }
}

void WorldState::update_sensors() {
  if (sensors.empty() && sensor_pairs.empty()) return;
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    if (i + kPrefetchAhead < sensors.size()) prefetch(sensors[i + kPrefetchAhead]);
    if (i + kPrefetchAhead / 2 < sensors.size()) {
      const BodyRecord* ahead = sensors[i + kPrefetchAhead / 2];
      prefetch(ahead->body);
      prefetch(ahead->first_sensor_shape);
    }
    BodyRecord* r = sensors[i];
    const b2Transform now = r->body->GetTransform();
    b2AABB box = sensor_aabb(*r, now);
    const b2Vec2 moved = now.p - r->prev_position;
    r->sensor_fast = r->is_dynamic() && (r->ccd || moved.Length() > r->min_extent);
    if (r->sensor_fast) {
      const b2Transform before(r->prev_position, b2Rot(r->prev_angle));
      box.Combine(sensor_aabb(*r, before));
    }
    r->sensor_query = box;
  }
  ++sensor_step;
  sensor_transient.clear();
  if (!sensors.empty() && build_grid()) {
    // Sensors come first in the grid. They scan it row by row, then test in
    // their own order, which is the order the pairs are reported in.
    const auto n = static_cast<std::uint32_t>(sensors.size());
    grid.row_start.assign(static_cast<std::size_t>(grid.ny) + 2, 0);
    for (std::uint32_t i = 0; i < n; ++i) ++grid.row_start[static_cast<std::size_t>(std::max(grid.items[i].y0, -1) + 2)];
    for (std::size_t r = 1; r < grid.row_start.size(); ++r) grid.row_start[r] += grid.row_start[r - 1];
    grid.scan_order.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
      grid.scan_order[grid.row_start[static_cast<std::size_t>(std::max(grid.items[i].y0, -1) + 1)]++] = i;
    grid.found.clear();
    grid.found_begin.resize(n);
    grid.found_end.resize(n);
    for (std::uint32_t i : grid.scan_order) scan_sensor(i);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i + kPrefetchAhead < n) {
        for (std::uint32_t f = grid.found_begin[i + kPrefetchAhead]; f < grid.found_end[i + kPrefetchAhead]; ++f) {
          const SensorGrid::Item& it = grid.items[grid.found[f].item];
          prefetch(it.body);
          prefetch(it.solver_body);
          prefetch(it.first_shape);
        }
      }
      test_found(i);
    }
  }
  for (auto it = sensor_pairs.begin(); it != sensor_pairs.end();) {
    if (pair_seen[it->second] == sensor_step) {
      ++it;
      continue;
    }
    BodyRecord* a = find(it->first.a);
    BodyRecord* b = find(it->first.b);
    free_pairs.push_back(it->second);
    it = sensor_pairs.erase(it);
    if (!a || !b) continue;
    erase_partner(a->sensor_partners, b->id);
    erase_partner(b->sensor_partners, a->id);
    emit(CollisionEvent::Kind::Stopped, *a, *b, true, false);
  }
  std::sort(sensor_transient.begin(), sensor_transient.end(),
            [](const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  sensor_transient.erase(std::unique(sensor_transient.begin(), sensor_transient.end()), sensor_transient.end());
  for (const PairKey& key : sensor_transient) {
    if (sensor_pairs.contains(key)) continue;
    BodyRecord* a = find(key.a);
    BodyRecord* b = find(key.b);
    emit(CollisionEvent::Kind::Started, *a, *b, true, false);
    emit(CollisionEvent::Kind::Stopped, *a, *b, true, false);
  }
}
}  // namespace engine::physics::detail
