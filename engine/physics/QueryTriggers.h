#pragma once

namespace engine {

// Whether a query (overlap or ray) reports trigger colliders.
enum class QueryTriggers { Include, Ignore };

}  // namespace engine
