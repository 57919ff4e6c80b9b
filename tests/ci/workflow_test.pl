#!/usr/bin/env perl
# SPDX-License-Identifier: MIT
# The forge's CI workflow is valid YAML and runs .ci/run in a Debian 12 container on every push
# and pull request. Read with YAML::XS (libyaml), which setup.sh installs.
#   workflow_test.pl WORKFLOW_FILE
use strict;
use warnings;
use YAML::XS qw(LoadFile);

my $file = shift or die "usage: $0 WORKFLOW_FILE\n";
my $workflow = eval { LoadFile($file) } or die "$file is no YAML document: $@\n";
my @faults;
my $on = $workflow->{on};
for my $event (qw(push pull_request)) {
  my $runs = ref $on eq 'HASH' ? exists $on->{$event}
    : ref $on eq 'ARRAY' ? grep { $_ eq $event } @$on
    : defined $on && $on eq $event;
  push @faults, "it does not run on $event" unless $runs;
}
my $jobs = ref $workflow->{jobs} eq 'HASH' ? $workflow->{jobs} : {};
my @running = grep {
  my $job = $_;
  my $container = ref $job->{container} eq 'HASH' ? $job->{container}{image} : $job->{container};
  my @runs = map { $_->{run} // '' } @{ ref $job->{steps} eq 'ARRAY' ? $job->{steps} : [] };
  my @checkouts = grep { ($_->{uses} // '') =~ m{^actions/checkout@} } @{ $job->{steps} // [] };
  ($container // '') eq 'debian:12' && @checkouts && grep { m{^\s*\.ci/run\s*$}m } @runs
} values %$jobs;
push @faults, "no job checks out the repository and runs .ci/run in a debian:12 container"
  unless @running;
if (@faults) {
  print "$file: $_\n" for @faults;
  exit 1;
}
