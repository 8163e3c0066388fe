// Gifts: the server hands out a gift's content once; a content whose confirmation failed is kept in
// the cache's NetGift table until AfterSpendGift forgets it.
#include "NetCacheDb.h"
#include "common/CNetOper.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kCreateGift =
    "CREATE TABLE `NetGift` (`GiftSn` TEXT,`GiftContext` TEXT,PRIMARY KEY(GiftSn));";
constexpr const char* kSelectGifts = "select * from NetGift";
constexpr const char* kInsertGift = "insert into NetGift (GiftSn, GiftContext) values (?, ?)";
constexpr const char* kDeleteGift = "delete from NetGift where GiftSn=?";
constexpr int kGiftUsed = 8;

// Copies text up to its first NUL into content, cut so that the terminator fits.
void CopyContent(const char* text, std::size_t length, char* content, int contentSize) {
    if (content == nullptr || contentSize <= 0) {
        return;
    }
    const void* nul = std::memchr(text, 0, length);
    if (nul != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    }
    length = std::min(length, static_cast<std::size_t>(contentSize - 1));
    std::memcpy(content, text, length);
    content[length] = '\0';
}

std::string SerialOf(const _spend_gift& gift) {
    return std::string(gift.szGiftSn, strnlen(gift.szGiftSn, 16));
}

} // namespace

int CNetOper::SpendGift(_spend_gift& gift, char* content, int contentSize) {
    if (m_pCmdManager == nullptr) {
        return ERR_CLIENT_FAILED;
    }
    SGiftParam param;
    param.nArg0 = gift.nArg0;
    param.nArg1 = gift.nArg1;
    std::memcpy(param.szGiftSn, gift.szGiftSn, sizeof param.szGiftSn);
    SGiftReply reply;
    const int requested = m_pCmdManager->GiftRequest(param, reply);

    if (requested == 0) {
        const int confirmed = m_pCmdManager->GiftConfirm(param);
        const char* data = reply.pData ? reply.pData.get() : "";
        const std::size_t size = reply.pData ? static_cast<std::size_t>(std::max(reply.nSize, 0)) : 0;
        if (confirmed == 0) {
            CopyContent(data, size, content, contentSize);
            return 0;
        }
        NetCacheDb db(m_strCachePath);
        if (confirmed == kGiftUsed) {
            std::vector<NetCacheDb::Row> rows;
            if (db.Query(kSelectGifts, {}, rows, 555) && !rows.empty() && rows[0].size() > 1) {
                CopyContent(rows[0][1].data(), rows[0][1].size(), content, contentSize);
                return 0;
            }
            return kGiftUsed;
        }
        db.EnsureTable("NetGift", kCreateGift, 598, 611, 621);
        // Kept for the retry after a failed confirm; a row that cannot be kept is logged, and the answer
        // stays the confirm's.
        (void)db.Exec(kInsertGift, {SerialOf(gift), std::string(data, size)}, 633);
        return confirmed;
    }

    if (requested == kGiftUsed) {
        NetCacheDb db(m_strCachePath);
        std::vector<NetCacheDb::Row> rows;
        if (db.Query(kSelectGifts, {}, rows, 652) && !rows.empty() && rows[0].size() > 1) {
            // Success means a content was handed over, so the kept one goes out before it is forgotten.
            CopyContent(rows[0][1].data(), rows[0][1].size(), content, contentSize);
            // A row that cannot be deleted is logged; the same content could then be handed over again.
            (void)db.Exec(kDeleteGift, {rows[0][0]}, 0);
            return 0;
        }
        return kGiftUsed;
    }
    return requested;
}

int CNetOper::AfterSpendGift(_spend_gift& gift) {
    NetCacheDb db(m_strCachePath);
    // A row that cannot be deleted is logged; the spent gift then stays in the cache.
    (void)db.Exec(kDeleteGift, {SerialOf(gift)}, 0);
    return 0;
}
