// The server store's statements, as only tests reach into them.
#pragma once

#include <string>

struct pg_conn;

namespace server::internal {

// When set, called with each statement before it is sent (sent false) and
// once the server has answered it (sent true). True cuts the connection
// there: before, the statement meets a connection that is gone; after, its
// answer counts as lost on the way, as when the server went away between
// doing it and saying so (the statement, a COMMIT say, is done). Empty in
// the programs.
extern bool (*cut_connection)(const std::string& sql, bool sent);

}  // namespace server::internal
