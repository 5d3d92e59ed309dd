# SPDX-License-Identifier: GPL-3.0-or-later
# Who publishes KAVELO and where its web pages are: the one place to set before publishing a
# package. The maintainer goes into the package's control data, its changelog and the AppStream
# metadata; the homepage and the screenshots' address into the AppStream metadata (software
# centres show the screenshots from there: upload docs/*.png to that address).
# Set them here or with -D on the first configure, e.g.
#   cmake -B build -DKAVELO_MAINTAINER="Jane Doe <jane@example.net>"
set(KAVELO_MAINTAINER "KAVELO developers <kavelo@example.org>" CACHE STRING
  "Maintainer of the package: name and mail address")
set(KAVELO_HOMEPAGE "https://kavelo.example.org/" CACHE STRING "The project's homepage")
set(KAVELO_SCREENSHOT_URL "https://kavelo.example.org/screenshots/" CACHE STRING
  "Address of a folder holding the pictures of docs/, for the AppStream metadata")
