# Read by cpack itself, for each package it makes.
#
# A ZIP keeps its files' times as DOS dates and times, which have no time
# zone: CPack writes them in the local time of whoever packs. The release is
# packed in UTC, so that one commit gives one ZIP wherever it is made.
set(ENV{TZ} UTC0)
