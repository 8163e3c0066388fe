// Fills the user head of a protocol parameter record from a queued command.
#pragma once

#include "common/CNetOper.h"
#include "netlib/TextField.h"

template <typename Param> void NetOperFillHead(Param& param, const _cmd_user_head& head) {
    param.nGameID = g_nGameID;
    netlib::setText(param.szDevID, netlib::getText(head.szDevID)); // at most 47 characters
    param.nUserID = head.nUserID;
}
