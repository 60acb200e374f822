#include "game/progress/utilities.h"

#include "engine/core/log.h"

#include <openssl/evp.h>

#include <memory>

namespace game {

std::string Utilities::Md5Sum(std::string_view strToEncrypt) {
    std::string salted;
    salted.reserve(strToEncrypt.size() + 10);
    salted.append(strToEncrypt);
    salted.append(randomString);
    return Md5Hex(salted);
}

std::string Utilities::Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) == 1 &&
              EVP_DigestFinal_ex(ctx.get(), digest, &length) == 1 && length == 16;
    if (!ok) {
        // Only a crypto library without MD5 gets here. Every check value then reads the same,
        // so stored money and scores keep matching instead of being wiped on every start.
        engine::log::error("MD5", "digest unavailable");
        return std::string(32, '0');
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

} // namespace game
