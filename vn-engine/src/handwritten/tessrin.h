// Helper module tessrin: prime counting and the n-th prime on a sieve of
// Eratosthenes, and the depth-first order of a graph.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace handwritten::tessrin {

// Largest n that _odd_sieve_count sieves up to (one byte per integer).
inline constexpr std::int64_t kMaxSieveCount = 100000000;
// Largest number of nodes _dfs visits.
inline constexpr std::size_t kMaxDfsNodes = 10000;

// A whole number from an Int, an integral Float or a digit text ("+1_000").
// Value "{name} must be a whole number", "{name} must be at least {min}",
// "{name} must be at most {max} in size".
py::Result<std::int64_t> whole_number(const py::Value& v, std::string_view name, std::int64_t min,
                                      std::int64_t max);
// Flags for 0..m, true for the primes.
std::vector<bool> prime_sieve(std::int64_t m);
// The neighbours of node in graph (the entry's items, or its keys for a dict),
// sorted stably in natural order. Errors of get_item and iteration.
py::Result<std::vector<py::Value>> sorted_neighbours(const py::Value& graph, const py::Value& node);

// {"prime": the n-th prime}, n from 1 to 300000.
py::Result<py::Value> nth_prime(const py::Value& n);
// {"count": the number of primes up to x}, x from 0 to 5000000.
py::Result<py::Value> prime_counting(const py::Value& x);
// The number of primes up to n (float n truncated); Value "n must be at most
// 100000000 in size" above the sieve bound; errors of py::to_float.
py::Result<py::Value> odd_sieve_count(const py::Value& n);
// The nodes in depth-first pre-order from start, neighbours in natural order.
// Value "the graph is too large (more than 10000 nodes reached)".
py::Result<py::Value> dfs(const py::Value& graph, const py::Value& start);

}  // namespace handwritten::tessrin
