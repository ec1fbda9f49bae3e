# The version library: the update server's listings, the signed download,
# the backup and the placing of the package, and its dialog.
list(APPEND SUBSYSTEM_SOURCES
  updatecatalog.cpp
  packagesignature.cpp
  packageinstaller.cpp
  versiondownloaddialog.cpp
)
