// Whether a query (ray pick, overlap) reports trigger volumes.
#pragma once

namespace engine {

enum class QueryTriggers { Hit, Ignore };

}  // namespace engine
