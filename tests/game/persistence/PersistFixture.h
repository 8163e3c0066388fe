#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct sqlite3;

// A fresh writable directory per test, the log captured, the database closed again afterwards.
class PersistFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the next process start would find: the connection closed and opened again.
    bool restart();
    std::string dbPath() const { return m_dir + "/glomzerDB"; }
    bool logged(const std::string& part) const;
    // The file's bytes, to show it was left alone.
    std::string fileBytes(const std::string& path) const;
    // The SQL of every statement run on the open connection from now on, as written (placeholders
    // unexpanded).
    void traceStatements();
    // One integer read with a connection of the test's own, bypassing the code under test.
    static long long queryInteger(const std::string& path, const std::string& sql);
    static std::string queryText(const std::string& path, const std::string& sql);

    std::string m_dir;
    std::vector<std::string> m_log;
    std::vector<std::string> m_statements;
};
