/*
 * Wraps one socket in an object that sends, receives, accepts and closes. Send and Recv make one
 * attempt and turn would-block into 0, while SendAll and RecvAll loop until the whole length is
 * done or they give up. A failed Send, SendAll or Recv leaves m_bError set, and SendAll stops with
 * -1 once it sees that flag.
 */
#include "netlib/CSWL_TCP_Handle.h"

#include "netlib/PUB_Time.h"
#include "netlib/SWL_Public.h"

#include <sys/socket.h>

int CSWL_Sock_Handle::GetSockName(unsigned long* /*ip*/, unsigned short* /*port*/) {
    return 0;
}

int CSWL_Sock_Handle::GetSockName(char* /*text*/) {
    return 0;
}

CSWL_TCP_Handle::CSWL_TCP_Handle(int socket, SWL_TCP_STATUS status)
    : CSWL_Sock_Handle(socket, SWL_SOCK_HANDLE_TCP), m_eStatus(status) {}

int CSWL_TCP_Handle::Send(const char* data, int length) {
    const int sent = SWL_TCP_Send(m_hSock, data, length);
    if (sent < 0) {
        if (SWL_EWOULDBLOCK()) {
            return 0;
        }
        m_bError = true;
    }
    return sent;
}

// A timeoutMs of 0 means no limit here. If 60 of 100 bytes go out first, the next attempt starts
// at data + 60 with 40 left. A socket error gives -1 even after partial progress, a timeout gives
// the short count.
int CSWL_TCP_Handle::SendAll(const char* data, int length, int timeoutMs) {
    const unsigned long start = DBT_CLIENT_LIB::GetTickCount();
    int sent = 0;
    while (sent < length) {
        if (m_bError) {
            return -1;
        }
        const int count = SWL_TCP_Send(m_hSock, data + sent, length - sent);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count < 0 && !SWL_EWOULDBLOCK()) {
            m_bError = true;
            SWL_PrintError("SWL_TCP_Handle", "SendAll", 78);
            return -1;
        }
        // Would-block and a count of 0 both come here. The loop polls the socket, as a sleep of 0
        // adds no real delay.
        DBT_CLIENT_LIB::PUB_Sleep(0);
        // The limit counts from the start, not from the last progress.
        if (timeoutMs != 0 &&
            DBT_CLIENT_LIB::PUB_IsTimeOut(start, static_cast<unsigned long>(timeoutMs), nullptr)) {
            break;
        }
    }
    return sent;
}

int CSWL_TCP_Handle::Recv(char* buffer, int size) {
    const int received = SWL_TCP_Recv(m_hSock, buffer, size);
    if (received < 0 && SWL_EWOULDBLOCK()) {
        return 0;
    }
    // Zero means the peer has closed, so it ends as -1 and callers can read a result of 0 as
    // "nothing yet".
    if (received <= 0) {
        m_bError = true;
        return -1;
    }
    return received;
}

// A timeoutMs of 0 gives up at the first would-block, unlike in SendAll. Close, error and timeout
// all end as a short count, with m_bError left alone.
int CSWL_TCP_Handle::RecvAll(char* buffer, int length, int timeoutMs) {
    unsigned long lastByte = DBT_CLIENT_LIB::GetTickCount();
    int received = 0;
    while (received < length) {
        const int count = SWL_TCP_Recv(m_hSock, buffer + received, length - received);
        if (count > 0) {
            received += count;
            lastByte = DBT_CLIENT_LIB::GetTickCount(); // an idle limit: it restarts with every byte
            continue;
        }
        if (count == 0 || !SWL_EWOULDBLOCK()) {
            break;
        }
        if (DBT_CLIENT_LIB::PUB_IsTimeOut(lastByte, static_cast<unsigned long>(timeoutMs), nullptr)) {
            break;
        }
        DBT_CLIENT_LIB::PUB_Sleep(0);
    }
    return received;
}

int CSWL_TCP_Handle::GetPeerName(unsigned long* /*ip*/, unsigned short* /*port*/) {
    return 0;
}

int CSWL_TCP_Handle::GetPeerName(char* /*text*/) {
    return 0;
}

void CSWL_TCP_Handle::Release() {
    if (m_hSock != -1) {
        if (m_eStatus == SWL_TCP_STATUS_CONNECTED) {
            SWL_TCP_Shutdown(m_hSock, SHUT_RDWR);
        }
        SWL_Closesocket(m_hSock);
        m_hSock = -1;
    }
    // The object must therefore come from new, and no pointer to it may be used after Release.
    delete this;
}

int CSWL_TCP_Handle::HandleEvent(SWL_SOCK_HANDLE_EVENT /*event*/, void* /*data*/,
                                 CSWL_Sock_Notify* /*notify*/) {
    return 0;
}

CSWL_TCP_Handle* CSWL_TCP_Handle::Accept(unsigned long* ip, unsigned short* port) {
    unsigned long peerIp = 0;
    unsigned short peerPort = 0;
    const int connection = SWL_Accept(m_hSock, &peerIp, &peerPort);
    if (connection == -1) {
        return nullptr;
    }
    if (ip != nullptr) {
        *ip = peerIp;
    }
    if (port != nullptr) {
        *port = peerPort;
    }
    // The caller owns the new handle and ends it with Release.
    return new CSWL_TCP_Handle(connection, SWL_TCP_STATUS_CONNECTED);
}
