/*
 * Writes a word list's name as an escaped attribute and holds the one shared file list.
 */
#include "database/typing_word_list.h"

#include "foundation/xml_writer.h"

std::u16string TypingWordList::toText() const { return u" name=\"" + escapeXml(name, true, 2) + u"\""; }

TypingWordFileList& TypingWordFileList::getInstance() {
    static TypingWordFileList instance;
    return instance;
}
