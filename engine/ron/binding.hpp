#pragma once
// engine::ron bindings: how a C++ type is read from object notation.
//
// A type is bound by specialising ONE of four templates in namespace
// engine::ron, right after the type's definition (in the type's own header, so
// every reader sees the same binding):
//
//   Record<T>  a record `Name(field: value, ...)` / `(field: value, ...)`:
//                static constexpr std::string_view name = "T";
//                static constexpr auto fields = std::tuple{ field("a", &T::a), ... };
//              optional, checked after the record has been read:
//                static std::optional<std::string> validate(const T&);  // text = why it is rejected
//   Enum<T>    an enumeration value `Name`, `Name(payload)`, `Name(a, b)` or
//              `Name(field: value, ...)`:
//                static constexpr std::string_view name = "T";
//                static constexpr ... variants = ...;   // see below
//   Tuple<T>   a struct written as a tuple `(x, y)`:
//                static constexpr auto members = std::tuple{ &T::x, &T::y };
//   Custom<T>  anything else, by hand:
//                static void read(Parser& p, T& out);
//
// Built in: bool, every integer type (read at its width and sign; out of range
// fails), float/double (a whole number is accepted), std::string,
// std::optional (`Some(x)` or `None`; a bare value fails), std::vector and
// std::set (`[a, b]`), std::map / std::unordered_map (`{k: v}`; a key given
// twice keeps the later value), std::pair / std::tuple / std::array (`(a, b)`).
// char is not bound (the notation's 'c' is only skipped).
//
// ---------------------------------------------------------------------------
// Records
//
//   struct AnimationData { AnimationDirection direction; float frame_duration = 0.1f; };
//   template <> struct engine::ron::Record<AnimationData> {
//     static constexpr std::string_view name = "AnimationData";
//     static constexpr auto fields = std::tuple{
//         field("direction", &AnimationData::direction),
//         field("frame_duration", &AnimationData::frame_duration),
//     };
//   };
//
// - field(name, &T::m): required, unless m is a std::optional (absent = none).
// - optional_field(name, &T::m): may be absent; then m keeps the value it had in
//   a default-constructed T (its default member initialiser).
// - optional_field(name, &T::m, value): may be absent; then m = value (value
//   must be a literal type: numbers, enums, ...).
// - Fields come in any order; a field given twice fails (DuplicateField); a
//   required field missing at ')' fails naming the first missing one in the
//   order of `fields` (MissingField); an unknown key is skipped with its value,
//   which must still be well-formed. The record's name may stand before '(';
//   any other name fails (DifferentRecordName). T must be default-constructible.
//
// ---------------------------------------------------------------------------
// Enumerations without payload: a C++ enum and a name table, in declared order
// (the order an UnknownVariant error lists them in):
//
//   enum class CollisionSoundType { Squishy, Normal };
//   template <> struct engine::ron::Enum<CollisionSoundType> {
//     static constexpr std::string_view name = "CollisionSoundType";
//     static constexpr Unit<CollisionSoundType> variants[] = {
//         {"Squishy", CollisionSoundType::Squishy},
//         {"Normal", CollisionSoundType::Normal},
//     };
//   };
//
// Enumerations with payloads: usually a std::variant with one C++ type per
// variant, and a std::tuple of variant entries, in declared order:
//
//   // enum Shape { Dot, Circle(f32), Rect(f32, f32), Poly { points: Vec<(f32, f32)> }, Named(Kind) }
//   struct Dot {};
//   struct Circle { float radius; };
//   struct Rect { float w, h; };
//   struct Poly { std::vector<std::pair<float, float>> points; };   // + Record<Poly>
//   using Shape = std::variant<Dot, Circle, Rect, Poly, Kind>;      // Kind: another bound enum
//   template <> struct engine::ron::Enum<Shape> {
//     static constexpr std::string_view name = "Shape";
//     static constexpr auto variants = std::tuple{
//         unit("Dot", Shape{Dot{}}),                 // Dot
//         members("Circle", &Circle::radius),        // Circle(2.0)      (one member: a newtype)
//         members("Rect", &Rect::w, &Rect::h),       // Rect(1, 2)
//         record<Poly>("Poly"),                      // Poly(points: [(0, 0)])   fields from Record<Poly>
//         newtype<Kind>("Named"),                    // Named(Big)       the payload is the alternative itself
//     };
//   };
//
// Entry kinds (V = the enumeration's C++ type):
// - unit(name, value) / Unit<V>{name, value}: the bare name; result = value.
// - newtype<P>(name): `name(<P>)`; result = V(P) (for a std::variant, the
//   alternative P). newtype<P>(name, fn): result = fn(P), fn a function pointer
//   or captureless lambda, for enumerations that are not std::variants.
// - members(name, &A::m1, ...): `name(v1, ...)` into the members of A; result = A.
//   With one member this is the newtype form `name(v1)`; a payload that is
//   itself a tuple or record keeps its own parentheses: `MoveToPosition((0, 175))`.
// - record<A>(name): `name(f: v, ...)` with the fields of Record<A>; result = A;
//   errors name the variant as the record.
// A payload may have a comma after its last value. A name outside the table
// fails with UnknownVariant (found, expected names, the enumeration's name); a
// payload variant without '(' fails with ExpectedPayload; a unit variant is
// written bare (what follows it is the caller's business).
//
// ---------------------------------------------------------------------------
// Tuples and hand-written readers
//
//   template <> struct engine::ron::Tuple<glm::vec2> {
//     static constexpr auto members = std::tuple{&glm::vec2::x, &glm::vec2::y};
//   };
//   template <> struct engine::ron::Custom<Seconds> {
//     static void read(Parser& p, Seconds& out) { out.value = p.read_float<double>(); }
//   };
//
// Inside a Custom reader, read(p, x) reads any bound type; p.fail(...) reports
// a fault (see parser.hpp).

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/ron/parser.hpp"

namespace engine::ron {

template <class T>
struct Record;
template <class T>
struct Enum;
template <class T>
struct Tuple;
template <class T>
struct Custom;

// Reads one value of type T at the parser's position.
template <class T>
void read(Parser& p, T& out);

// ---------------------------------------------------------------------------
// Field tables

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
struct NoFallback {};
}  // namespace detail

template <class C, class M, class D = detail::NoFallback>
struct Field {
  std::string_view name;
  M C::*member;
  bool required;
  D fallback;
};

template <class C, class M>
constexpr Field<C, M> field(std::string_view name, M C::*member) {
  return {name, member, !detail::is_optional<M>::value, {}};
}

template <class C, class M>
constexpr Field<C, M> optional_field(std::string_view name, M C::*member) {
  return {name, member, false, {}};
}

template <class C, class M, class D>
constexpr Field<C, M, D> optional_field(std::string_view name, M C::*member, D fallback) {
  return {name, member, false, fallback};
}

// ---------------------------------------------------------------------------
// Variant tables

template <class V>
struct Unit {
  std::string_view name;
  V value;
};

template <class V>
constexpr Unit<V> unit(std::string_view name, V value) {
  return {name, value};
}

template <class P, class F = std::nullptr_t>
struct Newtype {
  std::string_view name;
  F make;
};

template <class P>
constexpr Newtype<P> newtype(std::string_view name) {
  return {name, nullptr};
}

template <class P, class F>
constexpr Newtype<P, F> newtype(std::string_view name, F make) {
  return {name, make};
}

template <class A, class... M>
struct Members {
  std::string_view name;
  std::tuple<M A::*...> members;
};

template <class A, class... M>
constexpr Members<A, M...> members(std::string_view name, M A::*... member) {
  return {name, std::tuple<M A::*...>{member...}};
}

template <class A>
struct RecordVariant {
  std::string_view name;
};

template <class A>
constexpr RecordVariant<A> record(std::string_view name) {
  return {name};
}

// ---------------------------------------------------------------------------
// What is bound how

template <class T>
concept HasCustom = requires(Parser& p, T& v) { Custom<T>::read(p, v); };
template <class T>
concept HasRecord = requires { Record<T>::fields; Record<T>::name; };
template <class T>
concept HasEnum = requires { Enum<T>::variants; Enum<T>::name; };
template <class T>
concept HasTuple = requires { Tuple<T>::members; };

namespace detail {

template <class T>
inline constexpr bool always_false = false;

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class T>
struct is_set : std::false_type {};
template <class T, class C, class A>
struct is_set<std::set<T, C, A>> : std::true_type {};

template <class T>
struct is_map : std::false_type {};
template <class K, class V, class C, class A>
struct is_map<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct is_map<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};

template <class T>
struct is_tuple_like : std::false_type {};
template <class... T>
struct is_tuple_like<std::tuple<T...>> : std::true_type {};
template <class A, class B>
struct is_tuple_like<std::pair<A, B>> : std::true_type {};

template <class T>
struct is_variant : std::false_type {};
template <class... T>
struct is_variant<std::variant<T...>> : std::true_type {};

template <class T>
inline constexpr bool is_integer =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

// Puts a payload's value into the enumeration: the matching alternative of a
// std::variant, or a converting assignment.
template <class V, class A>
void assign(V& out, A&& value) {
  using D = std::decay_t<A>;
  if constexpr (is_variant<V>::value && !std::is_same_v<V, D>) {
    out.template emplace<D>(std::forward<A>(value));
  } else {
    out = V(std::forward<A>(value));
  }
}

// Reads the elements of a tuple-shaped value after its '(' has been taken, then
// its ')'. read_element(std::integral_constant<std::size_t, I>) reads element I.
template <std::size_t N, class F>
void read_tuple_rest(Parser& p, F&& read_element) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          if (p.peek() == ')') {
            p.fail(Error{.kind = ErrorKind::WrongLength, .expected_length = N, .found_length = I});
          }
          read_element(std::integral_constant<std::size_t, I>{});
          if constexpr (I + 1 < N) {
            if (!p.consume(',')) {
              if (p.peek() == ')') {
                p.fail(Error{.kind = ErrorKind::WrongLength, .expected_length = N, .found_length = I + 1});
              }
              p.fail_expected(ErrorKind::ExpectedComma);
            }
          }
        }(),
        ...);
  }(std::make_index_sequence<N>{});
  if constexpr (N > 0) p.consume(',');
  p.expect(')', ErrorKind::ExpectedTupleEnd);
}

// Reads `f: v, ...)` (the '(' already taken) into `out` by the field table.
template <class T, class Fields>
void read_fields(Parser& p, T& out, const Fields& fields, std::string_view outer) {
  constexpr std::size_t n = std::tuple_size_v<Fields>;
  std::array<bool, n> seen{};
  std::size_t close = 0;
  for (;;) {
    if (p.peek() == ')') {
      close = p.mark();
      p.consume(')');
      break;
    }
    const std::size_t at = p.mark();
    const std::string_view id = p.expect_identifier();
    p.expect(':', ErrorKind::ExpectedColon);
    bool known = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((std::get<I>(fields).name == id
                  ? (known = true,
                     [&] {
                       if (seen[I]) {
                         p.fail_at(at, Error{.kind = ErrorKind::DuplicateField,
                                             .name = std::string(outer),
                                             .field = std::string(id)});
                       }
                       seen[I] = true;
                       read(p, out.*(std::get<I>(fields).member));
                     }(),
                     true)
                  : false) ||
             ...);
    }(std::make_index_sequence<n>{});
    if (!known) p.skip_value();
    if (!p.consume(',') && p.peek() != ')') p.fail_expected(ErrorKind::ExpectedComma);
  }
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          const auto& f = std::get<I>(fields);
          if (seen[I]) return;
          if (f.required) {
            p.fail_at(close, Error{.kind = ErrorKind::MissingField,
                                   .name = std::string(outer),
                                   .field = std::string(f.name)});
          }
          if constexpr (!std::is_same_v<std::decay_t<decltype(f.fallback)>, NoFallback>) {
            out.*(f.member) = f.fallback;
          }
        }(),
        ...);
  }(std::make_index_sequence<n>{});
}

template <class T>
void read_record(Parser& p, T& out) {
  using R = Record<T>;
  const std::size_t start = p.mark();
  if (const auto id = p.try_identifier()) {
    if (*id != R::name) {
      p.fail_at(start, Error{.kind = ErrorKind::DifferentRecordName,
                             .name = std::string(R::name),
                             .found = std::string(*id)});
    }
  }
  if (p.peek() != '(') p.fail_expected(Error{.kind = ErrorKind::ExpectedRecord, .name = std::string(R::name)});
  auto guard = p.enter('(');
  read_fields(p, out, R::fields, R::name);
  if constexpr (requires(const T& v) { R::validate(v); }) {
    if (std::optional<std::string> why = R::validate(out)) {
      p.fail_at(start, Error{.kind = ErrorKind::InvalidValue, .name = std::string(R::name), .text = *why});
    }
  }
}

template <class A, class... M>
void read_members(Parser& p, A& a, const std::tuple<M A::*...>& ms) {
  read_tuple_rest<sizeof...(M)>(p, [&](auto i) { read(p, a.*(std::get<decltype(i)::value>(ms))); });
}

// Takes the '(' that opens a variant's payload.
inline Parser::Nest open_payload(Parser& p, std::string_view variant) {
  if (p.peek() != '(') p.fail_expected(Error{.kind = ErrorKind::ExpectedPayload, .name = std::string(variant)});
  return p.enter('(');
}

template <class V, class X>
void read_variant_payload(Parser& p, V& out, const Unit<X>& entry) {
  (void)p;
  assign(out, entry.value);
}

template <class V, class P, class F>
void read_variant_payload(Parser& p, V& out, const Newtype<P, F>& entry) {
  auto guard = open_payload(p, entry.name);
  P value{};
  read(p, value);
  p.consume(',');
  p.expect(')', ErrorKind::ExpectedTupleEnd);
  if constexpr (std::is_same_v<F, std::nullptr_t>) {
    assign(out, std::move(value));
  } else {
    out = entry.make(std::move(value));
  }
}

template <class V, class A, class... M>
void read_variant_payload(Parser& p, V& out, const Members<A, M...>& entry) {
  auto guard = open_payload(p, entry.name);
  A value{};
  read_members(p, value, entry.members);
  assign(out, std::move(value));
}

template <class V, class A>
void read_variant_payload(Parser& p, V& out, const RecordVariant<A>& entry) {
  auto guard = open_payload(p, entry.name);
  A value{};
  read_fields(p, value, Record<A>::fields, entry.name);
  if constexpr (requires(const A& v) { Record<A>::validate(v); }) {
    if (std::optional<std::string> why = Record<A>::validate(value)) {
      p.fail(Error{.kind = ErrorKind::InvalidValue, .name = std::string(entry.name), .text = *why});
    }
  }
  assign(out, std::move(value));
}

template <class T, class F>
void for_each_variant(F&& f) {
  const auto& vs = Enum<T>::variants;
  using Table = std::remove_cvref_t<decltype(vs)>;
  if constexpr (is_tuple_like<Table>::value) {
    std::apply([&](const auto&... v) { (f(v), ...); }, vs);
  } else {
    for (const auto& v : vs) f(v);
  }
}

template <class T>
void read_enum(Parser& p, T& out) {
  const std::size_t start = p.mark();
  const std::optional<std::string_view> id = p.try_identifier();
  if (!id) p.fail_expected(ErrorKind::ExpectedIdentifier);
  bool found = false;
  for_each_variant<T>([&](const auto& entry) {
    if (!found && entry.name == *id) {
      found = true;
      read_variant_payload(p, out, entry);
    }
  });
  if (!found) {
    Error e{.kind = ErrorKind::UnknownVariant, .name = std::string(Enum<T>::name), .found = std::string(*id)};
    for_each_variant<T>([&](const auto& entry) { e.expected.emplace_back(entry.name); });
    p.fail_at(start, std::move(e));
  }
}

template <class T>
void read_option(Parser& p, std::optional<T>& out) {
  const std::size_t start = p.mark();
  const std::optional<std::string_view> id = p.try_identifier();
  if (id == "None") {
    out.reset();
    return;
  }
  if (id != "Some") {
    if (id) p.fail_at(start, Error{.kind = ErrorKind::ExpectedOption});
    p.fail_expected(ErrorKind::ExpectedOption);
  }
  auto guard = open_payload(p, "Some");
  T value{};
  read(p, value);
  p.consume(',');
  p.expect(')', ErrorKind::ExpectedTupleEnd);
  out = std::move(value);
}

// Reads `[a, b, ...]`, calling add(element) for each.
template <class E, class Add>
void read_list(Parser& p, Add&& add) {
  if (p.peek() != '[') p.fail_expected(ErrorKind::ExpectedList);
  auto guard = p.enter('[');
  while (!p.consume(']')) {
    E element{};
    read(p, element);
    add(std::move(element));
    if (!p.consume(',') && p.peek() != ']') p.fail_expected(ErrorKind::ExpectedComma);
  }
}

template <class M>
void read_map(Parser& p, M& out) {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  if (p.peek() != '{') p.fail_expected(ErrorKind::ExpectedMap);
  auto guard = p.enter('{');
  out.clear();
  while (!p.consume('}')) {
    K key{};
    read(p, key);
    p.expect(':', ErrorKind::ExpectedColon);
    V value{};
    read(p, value);
    out.insert_or_assign(std::move(key), std::move(value));
    if (!p.consume(',') && p.peek() != '}') p.fail_expected(ErrorKind::ExpectedComma);
  }
}

}  // namespace detail

template <class T>
void read(Parser& p, T& out) {
  if constexpr (HasCustom<T>) {
    Custom<T>::read(p, out);
  } else if constexpr (HasRecord<T>) {
    detail::read_record(p, out);
  } else if constexpr (HasEnum<T>) {
    detail::read_enum(p, out);
  } else if constexpr (HasTuple<T>) {
    if (p.peek() != '(') p.fail_expected(ErrorKind::ExpectedTuple);
    auto guard = p.enter('(');
    detail::read_members(p, out, Tuple<T>::members);
  } else if constexpr (std::is_same_v<T, bool>) {
    out = p.read_bool();
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = p.read_string();
  } else if constexpr (detail::is_integer<T>) {
    out = p.read_integer<T>();
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    out = p.read_float<T>();
  } else if constexpr (detail::is_optional<T>::value) {
    detail::read_option(p, out);
  } else if constexpr (detail::is_vector<T>::value) {
    out.clear();
    detail::read_list<typename T::value_type>(p, [&](auto&& e) { out.push_back(std::move(e)); });
  } else if constexpr (detail::is_set<T>::value) {
    out.clear();
    detail::read_list<typename T::value_type>(p, [&](auto&& e) { out.insert(std::move(e)); });
  } else if constexpr (detail::is_map<T>::value) {
    detail::read_map(p, out);
  } else if constexpr (detail::is_std_array<T>::value || detail::is_tuple_like<T>::value) {
    if (p.peek() != '(') p.fail_expected(ErrorKind::ExpectedTuple);
    auto guard = p.enter('(');
    detail::read_tuple_rest<std::tuple_size_v<T>>(p, [&](auto i) { read(p, std::get<decltype(i)::value>(out)); });
  } else {
    static_assert(detail::always_false<T>,
                  "engine::ron: no reader for this type; specialise engine::ron::Record, Enum, Tuple or Custom");
  }
}

}  // namespace engine::ron
