/*
 * SHA-256 hashing through one OpenSSL digest context, created and started in the constructor and
 * fed by add(). hex() finishes the digest and starts the context again at once, so one object can
 * hash several inputs in turn; the static hex() hashes one buffer.
 */
#include "device/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

void Sha256::Free::operator()(evp_md_ctx_st* pContext) const
{
    EVP_MD_CTX_free(pContext);
}

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    // Failing here means no memory or a libcrypto without SHA-256: nothing could be hashed.
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        std::abort();
}

Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView data)
{
    if (!data.isEmpty())
        EVP_DigestUpdate(m_context.get(), data.data(), static_cast<size_t>(data.size()));
}

QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context.get(), digest, &length);
    // Starting again right after the final step means the next add() begins a new hash instead of
    // feeding a finished context.
    EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

QString Sha256::hex(QByteArrayView data)
{
    Sha256 hash;
    hash.add(data);
    return hash.hex();
}
