// Carries one request to a server and brings back one reply over a TCP connection of its own.
//
// SendAndRecv resolves the host, connects (connect time-out), enciphers the request in place, sends it
// as one frame and receives the reply frame, deciphered in place (Frame.h). There is no retry: any
// failure ends the exchange. An object is used by one thread and lives for one exchange; destroying it
// closes the connection.
#pragma once

#include "netlib/CSWL_TCP_Handle.h"
#include "netlib/NetSettings.h"

class DBTClient {
public:
    // Uses the transport settings of the environment (NetSettings.h).
    DBTClient(const char* host, unsigned short port);
    DBTClient(const char* host, unsigned short port, const netlib::TransportSettings& settings);
    ~DBTClient();
    DBTClient(const DBTClient&) = delete;
    DBTClient& operator=(const DBTClient&) = delete;

    // The dotted address to connect to: the host itself when it is a dotted IPv4 address, else the
    // first address the host name resolves to (thread-safe resolver), else the fallback address.
    // Resolved once per object.
    const char* GetServerIp();
    // Connects unless already connected; false when no connection could be made in time.
    bool Connect();
    // The descriptor of the connection, -1 when not connected.
    int GetSocket() const { return m_bConnected && m_pTcpHandle != nullptr ? m_pTcpHandle->GetSocket() : -1; }
    // Sends the length prefix and length bytes; false (and no longer connected) when either is short.
    [[nodiscard]] bool SendAllData(const char* data, int length);
    // Receives one frame into a new buffer owned by the caller (release with delete[]); false, with
    // nothing handed out, on a short, negative or too long reply.
    [[nodiscard]] bool RecvAllData(char** reply, int* replyLength);
    // One exchange: 1 when a whole reply arrived (deciphered in *reply), 0 on any failure. The request is
    // enciphered in place and not restored.
    int SendAndRecv(char* request, int length, char** reply, int* replyLength);

private:
    CSWL_TCP_Handle* m_pTcpHandle = nullptr; // owned
    bool m_bConnected = false;
    char* m_pszHost = nullptr; // owned copy
    unsigned short m_nPort = 0;
    bool m_bIpResolved = false;
    char m_szServerIp[20] = {};
    netlib::TransportSettings m_settings;
};
