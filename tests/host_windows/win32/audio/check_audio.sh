#!/usr/bin/env bash
# check_audio.sh WINE-RUN PREFIX PROBE CASE: runs one case of the audio probe
# under Wine with ALSA's default device sent to a WAV file, and compares the
# frames the device received (silence it added left out) with the frames the
# probe wrote, scaled as the case says.
set -euo pipefail
wine_run=$1 prefix=$2 probe=$3 case=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/asound.conf" <<CONF
pcm.!default { type file; slave { pcm { type null } } file "$scratch/played.wav"; format "wav" }
CONF

status=0
TAVIX_PROBE=$case TAVIX_AUDIO_WRITTEN="Z:${scratch//\//\\}\\written.raw" \
  TAVIX_AUDIO_PLAYED="Z:${scratch//\//\\}\\played.wav" \
  ALSA_CONFIG_PATH=$scratch/asound.conf bash "$wine_run" "$prefix" "$probe" </dev/null \
  >"$scratch/stdout" || status=$?
if ((status != 0)); then
  echo "the probe ended with $status:" >&2
  cat "$scratch/stdout" >&2
  exit 1
fi

frames() { od -An -v -td2 -w4 "$@" | awk '{ print $1, $2 }'; }
case $case in
  play_48000) rate=48000 volume=100 ;;
  play_44100) rate=44100 volume=100 ;;
  half_volume) rate=48000 volume=50 ;;
  halve_queued) rate=48000 volume=split ;;
  *) echo "check_audio.sh: unknown case $case" >&2; exit 2 ;;
esac
played_rate=$(od -An -tu4 -j24 -N4 "$scratch/played.wav" | tr -d ' ')
if [[ "$played_rate" != "$rate" ]]; then
  echo "the device ran at $played_rate Hz, not $rate Hz" >&2
  exit 1
fi
tail -c +45 "$scratch/played.wav" | frames | grep -v '^0 0$' >"$scratch/played" || true
frames "$scratch/written.raw" >"$scratch/written"

# Each played frame must be its written frame at full volume before the
# split (halve_queued only) and at the case's volume after it; awk's int()
# truncates toward zero as the host's scaling does.
paste -d' ' "$scratch/written" "$scratch/played" | awk -v volume="$volume" '
  function scaled(sample, percent) { return int(sample * percent / 100) }
  {
    if (NF != 4) { print "frame " NR ": written " $1 " " $2 ", played " $3 " " $4; bad = 1; exit }
    if (volume == "split") {
      if (!halved && ($3 != $1 || $4 != $2)) { halved = 1; first_halved = NR }
      percent = halved ? 50 : 100
    } else {
      percent = volume
    }
    if ($3 != scaled($1, percent) || $4 != scaled($2, percent)) {
      print "frame " NR ": written " $1 " " $2 " at " percent "%, played " $3 " " $4; bad = 1; exit
    }
  }
  END {
    if (bad) exit 1
    if (volume == "split" && !halved) { print "no queued frame played at the new volume"; exit 1 }
    if (volume == "split") print "frames from " first_halved " on played at the new volume"
    print NR " frames exact"
  }'
