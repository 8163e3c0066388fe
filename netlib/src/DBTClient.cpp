/*
 * Runs request and reply exchanges with a server over one TCP connection that is opened on demand
 * and kept for the next exchange. SendAndRecv connects, enciphers the request, sends it as a
 * frame, receives the reply frame and deciphers it. A failed send or receive clears m_bConnected,
 * which makes the next Connect release the old handle and open a new one.
 */
#include "netlib/DBTClient.h"

#include "netlib/Frame.h"
#include "netlib/SPEncrypt2_0.h"
#include "netlib/SWL_Public.h"

#include <cstdio>
#include <cstring>
#include <netdb.h>

DBTClient::DBTClient(const char* host, unsigned short port)
    : DBTClient(host, port, netlib::transportSettingsFromEnvironment()) {}

DBTClient::DBTClient(const char* host, unsigned short port, const netlib::TransportSettings& settings)
    : m_nPort(port), m_settings(settings) {
    const char* text = host != nullptr ? host : "";
    m_pszHost = new char[std::strlen(text) + 1];
    std::strcpy(m_pszHost, text);
}

DBTClient::~DBTClient() {
    if (m_pTcpHandle != nullptr) {
        m_pTcpHandle->Release();
    }
    delete[] m_pszHost;
}

// The result is kept after the first call, even when it is the fallback address, so a failed
// lookup is not repeated by later calls.
const char* DBTClient::GetServerIp() {
    if (m_bIpResolved) {
        return m_szServerIp;
    }
    unsigned long ip = 0;
    if (SWL_inet_aton(m_pszHost, &ip) == 0) {
        std::snprintf(m_szServerIp, sizeof m_szServerIp, "%s", m_pszHost);
    } else {
        // getaddrinfo is the thread-safe resolver: the ranking worker and the main thread may both
        // resolve at the same time.
        addrinfo hints{};
        // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(m_pszHost, nullptr, &hints, &found) == 0 && found != nullptr) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            SWL_inet_ntoa_r(address->sin_addr.s_addr, m_szServerIp);
        } else {
            std::snprintf(m_szServerIp, sizeof m_szServerIp, "%s", m_settings.fallbackAddress.c_str());
        }
        if (found != nullptr) {
            freeaddrinfo(found);
        }
    }
    m_bIpResolved = true;
    return m_szServerIp;
}

bool DBTClient::Connect() {
    if (m_bConnected) {
        return true;
    }
    if (m_pTcpHandle != nullptr) {
        m_pTcpHandle->Release();
        m_pTcpHandle = nullptr;
    }
    GetServerIp();
    m_pTcpHandle = SWL_TCP_Connect1(m_nPort, m_szServerIp, 0, m_settings.connectTimeoutMs);
    m_bConnected = m_pTcpHandle != nullptr;
    return m_bConnected;
}

bool DBTClient::SendAllData(const char* data, int length) {
    if (m_pTcpHandle == nullptr || !netlib::sendFrame(*m_pTcpHandle, data, length, m_settings)) {
        m_bConnected = false;
        return false;
    }
    return true;
}

// On success the caller owns *reply and must free it with delete[]. On failure neither output is
// written.
bool DBTClient::RecvAllData(char** reply, int* replyLength) {
    std::unique_ptr<char[]> payload;
    int length = 0;
    if (m_pTcpHandle == nullptr ||
        !netlib::recvFrame(*m_pTcpHandle, m_settings, m_settings.maxReplyLength, payload, length)) {
        m_bConnected = false;
        return false;
    }
    *reply = payload.release();
    *replyLength = length;
    return true;
}

// Returns 1 on success and 0 on failure, with no second attempt. The request is enciphered in its
// own buffer, so once connected the caller's plain text is gone, even if the send then fails.
int DBTClient::SendAndRecv(char* request, int length, char** reply, int* replyLength) {
    if (!Connect()) {
        return 0;
    }
    // Only the payload is enciphered; sendFrame puts the length in front of it in the clear.
    SPEncrypt2_0_Encrypt(reinterpret_cast<unsigned char*>(request), length, m_settings.cipherKey);
    if (!SendAllData(request, length) || !RecvAllData(reply, replyLength)) {
        return 0;
    }
    SPEncrypt2_0_Decode(reinterpret_cast<unsigned char*>(*reply), *replyLength, m_settings.cipherKey);
    return 1;
}
