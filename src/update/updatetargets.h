#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The update catalogue ("UpdateTargets.xml"): brands, families and products, each product with
// its firmware revisions and ports.
struct RevisionInfo {
    QString strVersion = QStringLiteral("Unspecified");
    QString strReleaseDate = QStringLiteral("Unspecified");
    QString strImageUrl;
    QString strReleaseNotesUrl;
    QString strSpecialPostInstructions;
};

struct PortInfo {
    QString strName;
    int iCount = 1;
};

struct ProductInfo {
    QString strName = QStringLiteral("Unspecified");
    quint32 iProductId = 0x7F;
    quint32 iUpdateProductId = 0x7F;
    quint8 iFamilyId = 0x7F;
    int iBrand = 0; // 1 "Sorvane", 2 "Velmora", 0 anything else
    QString strSpecialPreInstructions;
    QList<RevisionInfo> lstRevisions;
    QList<PortInfo> lstPorts;
};

using UpdateTargetsInfo = QList<ProductInfo>;

namespace updatetargets {
enum class E_PARSE {
    E_OK,
    E_ERROR_PAGE, // the server sent a web page ("<!DOCTYPE HTML...") instead of the catalogue
    E_NOT_XML, // empty, cut short or not well-formed: no root element to read
    E_FORMAT_ERROR, // well-formed, but an element where another was expected
};

struct stParsed {
    E_PARSE eResult = E_PARSE::E_NOT_XML;
    QString strError; // the format error ("Invalid element encountered. Expecting Brand")
    UpdateTargetsInfo products;
};

// Decodes the downloaded bytes as UTF-8 and reads the catalogue. Element and attribute names
// compare with letter case.
stParsed parse(const QByteArray& data);

// The first product of the pedal's family (low 8 bits) whose product id is the pedal's device
// id; null when the catalogue has none.
const ProductInfo* findProduct(const UpdateTargetsInfo& products, quint16 iFamilyId, quint16 iDeviceId);

// A hexadecimal attribute ("0x1A5", "1a5"): the leading hexadecimal digits after an optional
// "0x"; iDefault when the text is missing.
quint32 hexValue(const QString& strText, quint32 iDefault);
} // namespace updatetargets
