# Sourced by the CI scripts: names each step, and prints every step's
# wall-clock time at the end, on failure too.
#
#   STEP_PREFIX=name          what each line starts with ("name: ...")
#   step "what"               ends the step before, starts this one
#   step_report               ends the last step and prints the times
#                             (the caller calls it from its EXIT trap)

step_times=()
step_started=0
step_name=

step() {
  step_end
  step_name=$1
  step_started=$(date +%s)
  echo "${STEP_PREFIX:-ci}: --- $step_name"
}

step_end() {
  if [ -n "$step_name" ]; then
    step_times+=("$(printf '%5ds  %s' $(($(date +%s) - step_started)) "$step_name")")
    step_name=
  fi
}

step_report() {
  step_end
  if [ ${#step_times[@]} -gt 0 ]; then
    echo "${STEP_PREFIX:-ci}: step times:"
    printf '  %s\n' "${step_times[@]}"
  fi
}
