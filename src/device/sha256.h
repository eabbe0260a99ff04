#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

struct evp_md_ctx_st;

// SHA-256 through libcrypto, which uses the processor's SHA instructions where it has them: the
// hashes of backups and snapshots are taken over every byte that crosses the line, and
// a generic implementation cost more than the transfer's own client.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(QByteArrayView data);
    // The digest in lower-case hex; the hash starts over after it.
    QString hex();

    static QString hex(QByteArrayView data);

private:
    struct Free {
        void operator()(evp_md_ctx_st* pContext) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
};
