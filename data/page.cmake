# Writes one settings page: the shared style block put in at its marker line, and for
# the unprefixed page (no language chosen yet) the form fields that name English pages
# pointing at their unprefixed names.
file(READ ${IN} text)
file(READ ${STYLE} style)
string(REPLACE "<!--#page-style-->\n" "${style}" text "${text}")
if(UNPREFIXED)
  string(REPLACE "value=\"en_" "value=\"" text "${text}")
endif()
file(WRITE ${OUT} "${text}")
