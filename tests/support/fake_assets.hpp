// Stand-in asset collections for logic tests: every handle of the collection
// is a distinct asset named by its key (nothing is loaded).
//
//   auto images = zephyrion::testing::fake_collection<zephyrion::assets::PlayerAssets>();
//   images.captain.path();   // "captain"
#pragma once

#include <string>
#include <tuple>
#include <type_traits>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"

namespace zephyrion::testing {

template <typename C>
C fake_collection() {
  C out{};
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              using H = std::decay_t<decltype(out.*(f.member))>;
              using T = typename engine::assets::HandleTarget<H>::type;
              out.*(f.member) = engine::assets::make_handle<T>(std::string(f.key));
            }(),
            ...);
      },
      engine::assets::Collection<C>::fields);
  return out;
}

}  // namespace zephyrion::testing
