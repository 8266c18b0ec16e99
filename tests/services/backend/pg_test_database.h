#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <pqxx/pqxx>

namespace services::backend {

// A fresh PostgreSQL database for one test, on the server the KORVADINE_TEST_PG URL names (as
// `scripts/pg-test-cluster.sh start DIR` prints it), dropped again when the test ends.
class PgTestDatabase {
 public:
  static constexpr const char* kVariable = "KORVADINE_TEST_PG";
  static constexpr const char* kSkipped =
      "KORVADINE_TEST_PG is not set: the PostgreSQL storage is not tested (set it to a postgresql:// URL, "
      "e.g. the one `scripts/pg-test-cluster.sh start DIR` prints)";

  // The server's URL, empty when none is given.
  static std::string ServerUrl() {
    const char* url = std::getenv(kVariable);
    return url ? url : "";
  }

  PgTestDatabase() : server_(ServerUrl()) {
    static std::atomic<int> made{0};
    name_ = fmt::format("korvadine_test_{}_{}", ::getpid(), made++);
    Admin(fmt::format("DROP DATABASE IF EXISTS {}", name_));
    Admin(fmt::format("CREATE DATABASE {}", name_));
    url_ = WithDatabase(server_, name_);
  }
  ~PgTestDatabase() {
    try {
      Admin(fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name_));
    } catch (const std::exception&) {
      // Left for the cluster's removal; a failed drop must not hide the test's own result.
    }
  }
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  const std::string& url() const { return url_; }

  // Runs `sql` in the test's database, outside the storage, and returns the first field of its
  // first row ("" when there is none).
  std::string Query(const std::string& sql) const {
    pqxx::connection c(url_);
    pqxx::work tx(c);
    const pqxx::result r = tx.exec(sql);
    tx.commit();
    return r.empty() || r.columns() == 0 || r[0][0].is_null() ? "" : r[0][0].as<std::string>();
  }

 private:
  // The URL with its database (the path after the authority) replaced by `database`.
  static std::string WithDatabase(const std::string& url, const std::string& database) {
    const std::size_t scheme = url.find("://");
    const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const std::size_t query = url.find('?');
    if (path == std::string::npos || (query != std::string::npos && path > query)) {
      return url.substr(0, query) + "/" + database + (query == std::string::npos ? "" : url.substr(query));
    }
    return url.substr(0, path) + "/" + database + (query == std::string::npos ? "" : url.substr(query));
  }
  void Admin(const std::string& sql) const {
    pqxx::connection c(server_);
    pqxx::nontransaction tx(c);
    tx.exec(sql);
  }

  std::string server_;
  std::string name_;
  std::string url_;
};

}  // namespace services::backend
