// The SQLite store's transactions: each change committed by itself, or, with commits deferred, all the
// changes made until the next commitDeferred in one transaction with one sync at its commit.

#include "rankd/SqliteStore.h"
#include "srv/Log.h"

#include <sqlite3.h>

namespace rankd {

StoreStatus SqliteStore::joinGroup() {
    if (!m_deferCommits)
        return StoreStatus::Ok;
    if (m_deferred.lost) // nothing more joins a group that is lost already: it is answered as failed
        return StoreStatus::Error;
    if (m_inGroup)
        return StoreStatus::Ok;
    if (runSimple(kBegin, "begin") != StoreStatus::Ok)
        return StoreStatus::Error;
    m_inGroup = true;
    m_deferred.lastSeqBefore = m_lastSeq;
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::beginChange() {
    if (!m_deferCommits)
        return runSimple(kBegin, "begin");
    if (joinGroup() != StoreStatus::Ok)
        return StoreStatus::Error;
    return runSimple(kSavepoint, "savepoint");
}

StoreStatus SqliteStore::commitChange() {
    StoreStatus status = runSimple(m_deferCommits ? kRelease : kCommit, "commit");
    if (status != StoreStatus::Ok)
        rollbackChange();
    return status;
}

void SqliteStore::rollbackChange() {
    // A failed statement may have rolled the whole transaction back already (see fail()).
    if (sqlite3_get_autocommit(m_db) != 0)
        return;
    if (!m_deferCommits) {
        runSimple(kRollback, "rollback");
        return;
    }
    // Only this change's savepoint: the others of the group stand.
    if (runSimple(kRollbackTo, "roll back a change") != StoreStatus::Ok ||
        runSimple(kRelease, "release a change") != StoreStatus::Ok) {
        runSimple(kRollback, "rollback");
        m_deferred.lost = true;
    }
}

StoreStatus SqliteStore::commitDeferred() {
    if (!m_inGroup)
        return StoreStatus::Ok;
    bool kept = !m_deferred.lost && runSimple(kCommit, "commit") == StoreStatus::Ok;
    if (!kept) {
        if (sqlite3_get_autocommit(m_db) == 0)
            runSimple(kRollback, "rollback");
        srv::logWarning("store: a group of changes was not committed; all of them are undone");
        undoDeferred();
    }
    m_inGroup = false;
    m_deferred = {};
    return kept ? StoreStatus::Ok : StoreStatus::Error;
}

void SqliteStore::noteUndo(std::function<void()> undo) {
    if (m_inGroup)
        m_deferred.undo.push_back(std::move(undo));
}

void SqliteStore::undoDeferred() {
    // Latest first: each undo finds memory as its change left it.
    for (auto undo = m_deferred.undo.rbegin(); undo != m_deferred.undo.rend(); ++undo)
        (*undo)();
    m_lastSeq = m_deferred.lastSeqBefore;
}

} // namespace rankd
