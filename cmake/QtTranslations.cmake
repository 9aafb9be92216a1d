# Finds the folder of Qt's own translation files (QT_TRANSLATIONS_SOURCE_DIR): the Qt the
# build uses, else Debian's (a cross build's Qt for MinGW may ship none). Without one, the
# programs are built and packaged without them (Qt's standard buttons then stay English).
set(qt_own_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
set(default_translations "")
foreach(candidate "${qt_own_translations}" /usr/share/qt6/translations)
  if(NOT default_translations AND EXISTS "${candidate}/qtbase_it.qm")
    set(default_translations "${candidate}")
  endif()
endforeach()
set(QT_TRANSLATIONS_SOURCE_DIR "${default_translations}" CACHE PATH
    "Folder holding Qt's own translation files qtbase_<code>.qm (Qt's translations folder; Debian: qt6-translations-l10n)")

# The shipped ones found there.
set(shipped_qt_translations_found)
foreach(file IN LISTS SHIPPED_QT_TRANSLATIONS)
  if(QT_TRANSLATIONS_SOURCE_DIR AND EXISTS "${QT_TRANSLATIONS_SOURCE_DIR}/${file}")
    list(APPEND shipped_qt_translations_found ${file})
  else()
    message(WARNING "Qt's translation file ${file} was not found in \"${QT_TRANSLATIONS_SOURCE_DIR}\" "
      "(Qt's own translations folder is \"${qt_own_translations}\"): the programs are built without it, "
      "so Qt's standard buttons stay English in that language. Install Qt's translations "
      "(Debian: qt6-translations-l10n) or set QT_TRANSLATIONS_SOURCE_DIR.")
  endif()
endforeach()
set(SHIPPED_QT_TRANSLATIONS ${shipped_qt_translations_found})
