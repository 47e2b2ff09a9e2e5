// The map type of the project document's json: keys keep their insertion
// order, as in nlohmann::ordered_map, but lookups go through a hash index, so
// reading a map of n keys costs O(n) instead of O(n^2).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace gamdok {

// A vector of (key, value) pairs in insertion order with the map interface
// that nlohmann::basic_json asks of its object type. Maps of fewer than
// INDEX_FROM keys are searched from the front, which is faster for the small
// records that make up most documents; larger ones keep an open-addressing
// table of positions beside the vector. Every member that changes the vector
// keeps the table true; none is offered that could bypass it. Const members
// never change anything, so const maps may be read from several threads.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class indexed_map : private std::vector<std::pair<const Key, T>, Allocator> {
  using Container = std::vector<std::pair<const Key, T>, Allocator>;

 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = typename Container::value_type;
  using size_type = typename Container::size_type;
  using difference_type = typename Container::difference_type;
  using allocator_type = typename Container::allocator_type;
  using reference = typename Container::reference;
  using const_reference = typename Container::const_reference;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using reverse_iterator = typename Container::reverse_iterator;
  using const_reverse_iterator = typename Container::const_reverse_iterator;
  using key_compare = std::equal_to<>;

  static constexpr size_type INDEX_FROM = 8;

  indexed_map() = default;
  explicit indexed_map(const Allocator& alloc) : Container(alloc) {}
  template <class It>
  indexed_map(It first, It last, const Allocator& alloc = Allocator()) : Container(alloc) {
    insert(first, last);
  }
  indexed_map(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Container(alloc) {
    insert(init.begin(), init.end());
  }
  indexed_map(const indexed_map& other)
      : Container(other), slots_(other.slots_ ? std::make_unique<Slots>(*other.slots_) : nullptr) {}
  indexed_map(indexed_map&&) noexcept = default;
  indexed_map& operator=(const indexed_map& other) {
    if (this != &other) *this = indexed_map(other);
    return *this;
  }
  indexed_map& operator=(indexed_map&&) noexcept = default;
  ~indexed_map() = default;

  using Container::begin;
  using Container::capacity;
  using Container::cbegin;
  using Container::cend;
  using Container::crbegin;
  using Container::crend;
  using Container::empty;
  using Container::end;
  using Container::get_allocator;
  using Container::max_size;
  using Container::rbegin;
  using Container::rend;
  using Container::size;

  friend bool operator==(const indexed_map& a, const indexed_map& b) {
    return static_cast<const Container&>(a) == static_cast<const Container&>(b);
  }
  friend auto operator<=>(const indexed_map& a, const indexed_map& b) {
    return static_cast<const Container&>(a) <=> static_cast<const Container&>(b);
  }

  template <class K>
  iterator find(const K& key) {
    std::size_t at = position_of(key_view(key));
    return at == NONE ? end() : begin() + static_cast<difference_type>(at);
  }
  template <class K>
  const_iterator find(const K& key) const {
    std::size_t at = position_of(key_view(key));
    return at == NONE ? end() : begin() + static_cast<difference_type>(at);
  }
  template <class K>
  size_type count(const K& key) const {
    return position_of(key_view(key)) == NONE ? 0 : 1;
  }

  template <class K>
  T& at(const K& key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <class K>
  const T& at(const K& key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("key not found");
    return it->second;
  }

  // A key met a second time keeps its first position.
  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    std::size_t at = position_of(key_view(key));
    if (at != NONE) return {begin() + static_cast<difference_type>(at), false};
    Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
    note_appended();
    return {std::prev(end()), true};
  }

  template <class K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
  const T& operator[](const K& key) const {
    return at(key);
  }

  std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
  std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  template <class K>
  size_type erase(const K& key) {
    auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    // Keys are const, so the tail is moved down by rebuilding each pair in
    // place; every position behind `first` changes, so the table is rebuilt.
    const difference_type offset = first - begin();
    const difference_type gap = last - first;
    if (gap == 0) return first;
    for (iterator it = first; it + gap != end(); ++it) {
      it->~value_type();
      new (&*it) value_type(std::move(*(it + gap)));
    }
    for (difference_type i = 0; i < gap; ++i) Container::pop_back();
    rebuild_index();
    return begin() + offset;
  }

  // Makes room for `count` pairs in all, so that filling a map of known size
  // allocates once and indexes each key once.
  void reserve(size_type count) {
    Container::reserve(count);
    if (count >= INDEX_FROM && (!slots_ || count * 2 > slots_->size())) {
      rebuild_index(count);
    }
  }

  void clear() noexcept {
    Container::clear();
    slots_.reset();
  }

 private:
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  template <class K>
  static std::string_view key_view(const K& key) {
    return std::string_view(key);
  }

  static std::size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }

  std::string_view key_at(std::size_t at) const { return Container::operator[](at).first; }

  // Position of `key` in the vector, or NONE.
  std::size_t position_of(std::string_view key) const {
    if (!slots_) {
      for (std::size_t i = 0; i < size(); ++i) {
        if (key_at(i) == key) return i;
      }
      return NONE;
    }
    const Slots& table = *slots_;
    const std::size_t mask = table.size() - 1;
    for (std::size_t s = hash_of(key) & mask;; s = (s + 1) & mask) {
      if (table[s] == EMPTY) return NONE;
      const std::size_t at = table[s] - 1;
      if (key_at(at) == key) return at;
    }
  }

  // Indexes the pair just appended, growing the table to keep it at most
  // half full so that probes stay short.
  void note_appended() {
    if (!slots_ && size() < INDEX_FROM) return;
    if (!slots_ || size() * 2 > slots_->size()) {
      rebuild_index();
      return;
    }
    place(size() - 1);
  }

  // Rebuilds the table with room for `room` keys (at least the present ones).
  void rebuild_index(std::size_t room = 0) {
    slots_.reset();
    room = std::max(room, size());
    if (room < INDEX_FROM) return;
    std::size_t capacity = 16;
    while (capacity < room * 4) capacity *= 2;
    slots_ = std::make_unique<Slots>(capacity, EMPTY);
    for (std::size_t i = 0; i < size(); ++i) place(i);
  }

  void place(std::size_t at) {
    Slots& table = *slots_;
    const std::size_t mask = table.size() - 1;
    std::size_t s = hash_of(key_at(at)) & mask;
    while (table[s] != EMPTY) s = (s + 1) & mask;
    table[s] = static_cast<std::uint32_t>(at + 1);
  }

  static constexpr std::uint32_t EMPTY = 0;
  // Position + 1 of each indexed key, EMPTY for a free slot. Held by pointer
  // and absent while the map is small, so that the many small maps of a
  // document cost one pointer more than a bare vector.
  using Slots = std::vector<std::uint32_t>;
  std::unique_ptr<Slots> slots_;
};

}  // namespace gamdok
