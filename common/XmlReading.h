#pragma once

#include <QXmlStreamReader>

// The XML files the programs read hold elements with text and never need a document
// type declaration. One could declare an entity that a small file references often
// enough to expand into gigabytes of text, so a declaration is refused where it
// stands: it always comes before the first element, so no entity has been expanded
// yet.

// Reads the next token as QXmlStreamReader::readNext() does, except that a document
// type declaration raises an error on `reader` (line and column at its end) and gives
// QXmlStreamReader::Invalid.
QXmlStreamReader::TokenType Read_Xml_Token(QXmlStreamReader& reader);
