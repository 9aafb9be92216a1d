/*
 * Advances an XML reader by one token and turns a document type declaration into a reader error.
 */
#include "common/XmlReading.h"

QXmlStreamReader::TokenType Read_Xml_Token(QXmlStreamReader& reader) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token != QXmlStreamReader::DTD) return token;
    reader.raiseError(QStringLiteral("A document type declaration is not accepted"));
    return reader.tokenType();
}
