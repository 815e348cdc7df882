/*
 * Drives one libcurl easy handle through a private multi handle on the calling thread. Open and
 * Read both loop on Pump, which runs curl, records the end and its result, and waits up to
 * kPollSliceMs for the socket. The header and write callbacks reach the object through the this
 * pointer set in Configure: HeaderLine marks the headers done, and Body appends to m_pending.
 * m_pendingStart marks how much of m_pending Read has consumed. Once the unread bytes reach
 * m_holdLimit, Body pauses the transfer, and Read resumes it when it needs more.
 */
#include "platform/wininet/InternetTransfer.h"

#include "platform/win32/SessionEnd.h"
#include "platform/wininet/CurlLibrary.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPollSliceMs = 50;

bool IsBlankLine(const char* line, size_t length)
{
    return (length == 2 && line[0] == '\r' && line[1] == '\n') || (length == 1 && line[0] == '\n');
}

} // namespace

CInternetTransfer::~CInternetTransfer()
{
    // m_added guards the removal, because Open can return after creating the handles but before
    // adding the easy one.
    if (m_added)
        Curl().multiRemoveHandle(m_multi, m_easy);
    if (m_easy)
        Curl().easyCleanup(m_easy);
    if (m_multi)
        Curl().multiCleanup(m_multi);
}

bool CInternetTransfer::Configure(const Settings& s)
{
    CURL* e = m_easy;
    const CCurlLibrary& curl = Curl();
    // Only http and https are accepted, and redirects are not followed. NOSIGNAL keeps curl from
    // using signals for its timeouts.
    bool ok = curl.easySetopt(e, CURLOPT_URL, s.url.c_str()) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl.easySetopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeoutMs)) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.totalTimeoutMs)) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_HEADERFUNCTION, &CInternetTransfer::OnHeader) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_HEADERDATA, this) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_WRITEFUNCTION, &CInternetTransfer::OnBody) == CURLE_OK
        && curl.easySetopt(e, CURLOPT_WRITEDATA, this) == CURLE_OK;
    if (ok && !s.agent.empty())
        ok = curl.easySetopt(e, CURLOPT_USERAGENT, s.agent.c_str()) == CURLE_OK;
    return ok;
}

bool CInternetTransfer::Open(const Settings& settings)
{
    // A second Open on the same object fails; the handles are made only once.
    if (m_easy)
        return false;
    m_multi = Curl().multiInit();
    m_easy = Curl().easyInit();
    if (!m_multi || !m_easy || !Configure(settings))
        return false;
    if (Curl().multiAddHandle(m_multi, m_easy) != CURLM_OK)
        return false;
    m_added = true;
    while (!m_headersDone && !m_finished)
        Pump();
    // Succeeds when the headers arrived, or when the transfer ended with CURLE_OK before any were
    // recognised.
    return m_headersDone || m_result == CURLE_OK;
}

bool CInternetTransfer::Read(uint8_t* buffer, uint32_t toRead, uint32_t* read)
{
    if (!m_added || !read || (!buffer && toRead > 0))
        return false;
    *read = 0;
    // A read larger than the default limit raises it, or the transfer would pause before toRead
    // bytes could wait. For example, toRead 100000 holds up to 100000 bytes instead of 65536.
    m_holdLimit = std::max<size_t>(kMaxPendingBytes, toRead);
    while (PendingBytes() < toRead && !m_finished) {
        // The pause has to be lifted before pumping, or no more body would arrive.
        if (m_paused) {
            m_paused = false;
            Curl().easyPause(m_easy, CURLPAUSE_CONT);
        }
        Pump();
    }
    // Bytes already received are still handed out after a failure; only a shortfall fails the
    // read.
    if (PendingBytes() < toRead && m_result != CURLE_OK)
        return false;
    size_t count = std::min<size_t>(toRead, PendingBytes());
    if (count > 0)
        memcpy(buffer, m_pending.data() + m_pendingStart, count);
    m_pendingStart += count;
    // Once everything pending has been read, the buffer is reset, so the next Body appends without
    // erasing.
    if (m_pendingStart == m_pending.size()) {
        m_pending.clear();
        m_pendingStart = 0;
    }
    *read = static_cast<uint32_t>(count);
    return true;
}

// One step of the transfer: let curl work, note its end, and wait briefly for the socket. An end
// of the session abandons the transfer as failed.
void CInternetTransfer::Pump()
{
    // Marking the transfer finished with an error stops the loops in Open and Read.
    if (IsSessionEndRequested()) {
        m_finished = true;
        m_result = CURLE_ABORTED_BY_CALLBACK;
        return;
    }
    int running = 0;
    if (Curl().multiPerform(m_multi, &running) != CURLM_OK) {
        m_finished = true;
        m_result = CURLE_FAILED_INIT;
        return;
    }
    int queued = 0;
    while (CURLMsg* message = Curl().multiInfoRead(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            m_finished = true;
            m_result = message->data.result;
        }
    }
    // There is no wait once finished or while paused; a paused transfer moves only after Read
    // resumes it.
    if (!m_finished && !m_paused)
        Curl().multiPoll(m_multi, nullptr, 0, kPollSliceMs, nullptr);
}

size_t CInternetTransfer::OnHeader(char* data, size_t size, size_t count, void* self)
{
    static_cast<CInternetTransfer*>(self)->HeaderLine(data, size * count);
    return size * count;
}

size_t CInternetTransfer::OnBody(char* data, size_t size, size_t count, void* self)
{
    return static_cast<CInternetTransfer*>(self)->Body(data, size * count);
}

// The answer is final once a header block ends that is not informational (1xx).
void CInternetTransfer::HeaderLine(const char* line, size_t length)
{
    // A blank line ends a header block. A 1xx block such as 100 Continue is followed by another,
    // so only a status of 200 or more marks the final answer.
    if (!IsBlankLine(line, length))
        return;
    long status = 0;
    Curl().easyGetinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {
        m_headersDone = true;
        m_status = status;
    }
}

size_t CInternetTransfer::Body(const char* data, size_t length)
{
    // Body bytes mean the headers are over even if no final block was recognised, so the status is
    // read here.
    if (!m_headersDone)
        Curl().easyGetinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_status);
    m_headersDone = true;
    // The check comes before appending, so pending can exceed the limit by one chunk. With 60000
    // pending and a limit of 65536, a 16384-byte chunk is taken, making 76384, and the next chunk
    // pauses.
    if (PendingBytes() >= m_holdLimit) {
        m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Consumed bytes are dropped only when new data arrives, not on every Read.
    if (m_pendingStart > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart));
        m_pendingStart = 0;
    }
    m_pending.insert(m_pending.end(), data, data + length);
    return length;
}
